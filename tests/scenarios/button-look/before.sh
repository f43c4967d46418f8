# The picture fixtures, made by the tool built beside the program.
"$(dirname "$QANDOR")/qnpicture" scenario .
