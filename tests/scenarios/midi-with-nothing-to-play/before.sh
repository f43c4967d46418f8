# The MIDI files: the header's tag alone; a header and one empty track; one
# note that starts and ends at the first tick.
set -e
printf 'MThd' > tag.mid
printf 'MThd\0\0\0\6\0\0\0\1\0\140MTrk\0\0\0\0' > empty.mid
printf 'MThd\0\0\0\6\0\0\0\1\0\140MTrk\0\0\0\14\0\220\74\144\0\200\74\0\0\377\57\0' > start.mid
