@echo off
rem TALLIX.BAT: the nightly run after the mail tosser, from the scheduled task that tosses.
rem Put tallix.exe and PKZIP.EXE in C:\TALLIX (or on PATH) and set BOARD to the board
rem directory, the one that holds QP.CFG.
set BOARD=C:\BBS
cd /d %BOARD%
rem The display files, every detail report, and with /G the reports packed for each node.
C:\TALLIX\tallix.exe /D /H /M /T /G
if errorlevel 1 echo TALLIX ended with errorlevel %errorlevel%: see the lines above
rem On the first night of the month the log is split into one file per month.
if "%date:~3,2%"=="01" C:\TALLIX\tallix.exe /S
