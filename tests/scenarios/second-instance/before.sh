# Starts the first run in the background and waits until it holds the folder.
"$QANDOR" --headless . >../first.out 2>&1 &
echo $! >../first.pid
for _ in $(seq 100); do [ -e started ] && exit 0; sleep 0.1; done
echo "the first run did not start" >&2
exit 1
