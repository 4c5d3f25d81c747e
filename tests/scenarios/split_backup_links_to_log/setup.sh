ln -s QP.LOG QP.BAK
