@echo off
rem TALLIX.BAT: the nightly run after the mail tosser. Call it from the batch file or the
rem scheduled task that runs the tosser, once the tosser has ended. Set BOARD to the board
rem directory (the one that holds QP.CFG); tallix.exe and PKZIP.EXE are in C:\TALLIX.
set BOARD=C:\BBS
cd /d %BOARD%
rem The display files, every detail report, and (/G) each node's reports packed and sent.
C:\TALLIX\tallix.exe /D /H /M /T /G
if errorlevel 1 echo TALLIX ended with errorlevel 1 or higher: see the lines above
rem Once a month, after the month's last run, split the log into one file per month:
rem C:\TALLIX\tallix.exe /S
