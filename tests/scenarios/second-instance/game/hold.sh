# Holds the first run until the test creates "release" (20 s at most).
: >started
i=0
while [ ! -e release ] && [ $i -lt 200 ]; do sleep 0.1; i=$((i + 1)); done
echo end >"$QANDOR_REPLY_FIFO"
