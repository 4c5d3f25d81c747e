mkdir ../LOGS && mv QP.LOG ../LOGS/QP.LOG
