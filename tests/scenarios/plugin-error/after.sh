# The error report tells the layers the program ends.
diff -u <(echo "finalize turns=0") layer-finalized.txt
