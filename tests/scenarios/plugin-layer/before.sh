# The sample layer plug-in, built beside the program.
cp "$(dirname "$QANDOR")/test-plugins/layer.so" rect.so
