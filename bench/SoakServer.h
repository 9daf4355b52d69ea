#pragma once

// The soak's TOC2 test server, run in a process of its own so that its
// memory, descriptors and threads never count as the window's. It listens on
// a free loopback port for the window's process and takes commands, one line
// each, on a control descriptor; it answers each with one line:
//
//   port                 the port it listens on
//   login normal|close|half
//                        how to treat the next toc2_login: sign on, close
//                        without a word, or send half a frame and close
//   events A B           send server events A to B-1 (soak::MakeEvent)
//   closing              send the instant message that ends a cycle
//   keepalive N          send N keepalive frames (channel 5)
//   close                close the latest connection (FIN)
//   close-mid-frame      send the first part of a frame, then close
//   reset                reset the latest connection (RST)
//   conninfo             of the latest connection, the client's frames as
//                        received: "INDEX OPEN SIGNEDON FRAMES FIRST BREAKS
//                        WRAPS AWAYS", BREAKS counting sequence numbers that
//                        do not follow the one before, WRAPS the steps from
//                        65535 to 0, AWAYS the toc_set_away lines
//
// It ends when the control descriptor closes.
int RunSoakServer(int controlFd, int argc, char** argv);
