; The installer of pelmora-cli for 64-bit Windows: the program, its manual and licence in
; Program Files\Pelmora, that folder on the user's PATH, and an uninstaller that takes both away.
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
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
