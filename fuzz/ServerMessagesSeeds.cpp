// Writes every payload of the server message table into the directory named
// by its argument, one file each, as seeds for the message fuzzer.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "MessageCases.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed directory>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path directory(argv[1]);
    std::filesystem::create_directories(directory);
    int number = 0;
    for (const auto& c : testing_support::AllMessageCases()) {
        std::ofstream file(directory / ("message-" + std::to_string(++number) + ".txt"), std::ios::binary);
        file << c.Payload;
        if (!file)
            return 1;
    }
    return 0;
}
