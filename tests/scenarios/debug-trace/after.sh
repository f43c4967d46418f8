# The trace file holds every command's trace, byte for byte (UTF-8, CR LF).
expected=$(printf '0.txt line:5 命令:wait\r\n> wait 100\r\n0.txt line:6 命令:mov\r\n> mov %%1,%%0\r\n数字変数%%0へアクセス：値0\r\n0.txt line:7 命令:end\r\n> end')
actual=$(cat ../trace.txt)
if [ "$actual" != "$expected" ]; then
  diff <(printf '%s' "$expected") ../trace.txt
  exit 1
fi
