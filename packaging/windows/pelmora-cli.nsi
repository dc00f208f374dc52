; The installer of pelmora-cli for 64-bit Windows: the program, its manual, licence and the
; notices of what is linked into it in Program Files\Pelmora, that folder on the user's PATH,
; and an uninstaller that takes both away.
; makensis -DVERSION=... -DFILES=folder -DOUTFILE=installer.exe pelmora-cli.nsi
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
!include LogicLib.nsh
!include WinMessages.nsh
!include x64.nsh
!include user_path.nsh

Name "Pelmora command line ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Pelmora"
ShowInstDetails show
ShowUnInstDetails show

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Pelmora-cli"

Page license
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles
LicenseData "${FILES}\LICENSE.txt"

Section "pelmora-cli"
  SetRegView 64
  SetOutPath "$INSTDIR"
  File "${FILES}\pelmora-cli.exe"
  File "${FILES}\pelmora-cli.html"
  File "${FILES}\pelmora-cli.txt"
  File "${FILES}\LICENSE.txt"
  SetOutPath "$INSTDIR\CLI11"
  File "${FILES}\CLI11\copyright.txt"
  SetOutPath "$INSTDIR\expat"
  File "${FILES}\expat\COPYING.txt"
  SetOutPath "$INSTDIR\mingw-runtime"
  File "${FILES}\mingw-runtime\libstdc++-libgcc-copyright.txt"
  File "${FILES}\mingw-runtime\libwinpthread-copyright.txt"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  StrCpy $0 "$INSTDIR"
  Call AddToUserPath

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Pelmora command line"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Pelmora"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetRegView 64
  StrCpy $0 "$INSTDIR"
  Call un.RemoveFromUserPath
  DeleteRegKey HKLM "${UNINSTALL_KEY}"

  ; The folder last: gone, it tells that the uninstaller, which runs apart, is done.
  Delete "$INSTDIR\pelmora-cli.exe"
  Delete "$INSTDIR\pelmora-cli.html"
  Delete "$INSTDIR\pelmora-cli.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\CLI11\copyright.txt"
  Delete "$INSTDIR\expat\COPYING.txt"
  Delete "$INSTDIR\mingw-runtime\libstdc++-libgcc-copyright.txt"
  Delete "$INSTDIR\mingw-runtime\libwinpthread-copyright.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR\CLI11"
  RMDir "$INSTDIR\expat"
  RMDir "$INSTDIR\mingw-runtime"
  RMDir "$INSTDIR"
SectionEnd
