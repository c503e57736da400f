@echo off
rem korvalen-task.cmd BBS-FOLDER [DRIVE-C-FOLDER [LOG]]
rem
rem Runs korvalen.exe, which lies beside this file, as a scheduled task: in
rem BBS-FOLDER, with KORVALEN_DRIVE_C set to DRIVE-C-FOLDER (unset when that
rem is empty or not given, so C: is the Windows drive), its final screen
rem appended to LOG (korvalen.log in BBS-FOLDER when not given), and ends
rem with korvalen's exit code, which Task Scheduler shows as the task's
rem "Last Run Result". A BBS-FOLDER that is not there ends it with 5, as a
rem run that finds no SFNODE.DAT ends, and a line in LOG saying so.
rem Labels, not blocks: a folder with a ")" in its name would end a block.
setlocal
if "%~1"=="" goto usage
set "KORVALEN_DRIVE_C=%~2"
set "log=%~3"
if not defined log set "log=%~1\korvalen.log"
rem Tested, not "cd ... || goto": Wine's cmd takes that branch after a cd
rem that worked.
if not exist "%~1\" goto no_folder
cd /d "%~1"
if errorlevel 1 goto no_folder
"%~dp0korvalen.exe" >>"%log%" 2>&1
exit /b %ERRORLEVEL%

:no_folder
>>"%log%" echo korvalen-task: there is no folder "%~1"; korvalen did not run.
exit /b 5

:usage
echo usage: korvalen-task.cmd BBS-FOLDER [DRIVE-C-FOLDER [LOG]] 1>&2
exit /b 2
