# The sample program plug-in, built beside the program.
cp "$(dirname "$QANDOR")/test-plugins/program.so" prog.so
