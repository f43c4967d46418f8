# Without globalon the file is not written at shutdown.
cmp gloval.sav ../gloval.before
