rm -f QP.CFG && mkdir QP.CFG
