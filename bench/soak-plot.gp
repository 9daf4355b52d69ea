# Plots the soak's samples over the run's seconds: resident memory; heap in
# use and the control's receive buffers at each sign-off; open descriptors
# and threads. Call with csv='FILE' and png='FILE'.
set datafile separator ','
set terminal pngcairo size 960,800 font 'DejaVu Sans,10'
set output png
set grid
set key inside top right opaque box
set lmargin 10
# Room above the data for the key.
set offsets 0, 0, graph 0.35, 0
set multiplot layout 3,1 title "Echowell soak: the window's process over the run"
set ylabel 'MB'
plot csv using 1:($5/1024) skip 1 with lines lw 2 title 'resident memory'
set ylabel 'KB'
set yrange [0:*]
plot csv using 1:(strcol(4) eq 'signoff' ? $6 : NaN) skip 1 with points pt 7 ps 0.3 title 'heap in use, at each sign-off', \
     csv using 1:(strcol(4) eq 'signoff' ? $11/1024 : NaN) skip 1 with points pt 7 ps 0.3 title "control's receive buffers, at each sign-off"
set xlabel 'seconds'
set ylabel 'count'
set yrange [0:*]
plot csv using 1:7 skip 1 with steps lw 1 title 'open descriptors', \
     csv using 1:(strcol(4) eq 'signoff' ? $7 : NaN) skip 1 with points pt 7 ps 0.3 title 'open descriptors, at each sign-off', \
     csv using 1:8 skip 1 with steps lw 2 title 'threads', \
     csv using 1:12 skip 1 with steps lw 1 title "of which Qt's painting helpers"
unset multiplot
