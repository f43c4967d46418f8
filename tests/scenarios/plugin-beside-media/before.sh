# A program plug-in with a library of its own beside it, named as one the
# media module needs, and a video that needs the module.
cp "$(dirname "$QANDOR")"/test-plugins/bundling/* .
cp "$SCENARIO/../../fixtures/video/colours.mpg" .
