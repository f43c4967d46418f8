# The video fixtures (tools/make_video_fixtures.sh); the MPEG only inside
# arc.qna, so it plays from a work copy; a file that is no video.
set -e
fixtures="$SCENARIO/../../fixtures/video"
cp "$fixtures/colours.avi" .
mkdir -p pack/movie
cp "$fixtures/colours.mpg" pack/movie/
"$(dirname "$QANDOR")/qnatool" create arc.qna --method stored pack
rm -rf pack
head -c 3000 /dev/zero | tr '\0' 'Z' > junk.mpg
