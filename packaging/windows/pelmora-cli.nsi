; The installer of pelmora-cli for 64-bit Windows, for all users or for the current user
; (install_scope.nsh): the program, its manual, licence and the notices of what is linked into it
; in Pelmora's folder, that folder on the PATH, and an uninstaller that takes both away.
; makensis -DVERSION=... -DFILES=folder -DOUTFILE=installer.exe pelmora-cli.nsi
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Pelmora-cli"
!include LogicLib.nsh
!include WinMessages.nsh
!include x64.nsh
!include install_scope.nsh
!include path_entry.nsh

Name "Pelmora command line ${VERSION}"
OutFile "${OUTFILE}"
ShowInstDetails show
ShowUnInstDetails show

!insertmacro MUI_PAGE_LICENSE "${FILES}\LICENSE.txt"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  !insertmacro InstallScopeInit
FunctionEnd

Function un.onInit
  !insertmacro InstallScopeUnInit
FunctionEnd

Section "pelmora-cli"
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
  Call AddToPath

  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "Pelmora command line"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "Pelmora"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" \
    '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" \
    '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  StrCpy $0 "$INSTDIR"
  Call un.RemoveFromPath
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"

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
