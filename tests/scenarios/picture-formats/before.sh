python3 "$SCENARIO/../../../tools/make_picture_fixtures.py" .
