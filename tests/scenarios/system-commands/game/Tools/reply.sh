#!/bin/sh
# Answers the interpreter with its first argument.
echo "$1" > "$QANDOR_REPLY_FIFO"
