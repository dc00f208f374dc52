; The installer of Pelmora for 64-bit Windows: the window and pelmora-cli, the Qt and mingw DLLs
; they need, their manuals and licences in Program Files\Pelmora; a Start-menu shortcut to the
; window for all users; .ply files opened with the window; the folder on the user's PATH for
; pelmora-cli; and an uninstaller that takes all of it away and gives .ply back to the program
; that had it.
; makensis -DVERSION=... -DFILES=folder -DOUTFILE=installer.exe pelmora.nsi
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
!include LogicLib.nsh
!include WinMessages.nsh
!include user_path.nsh

Name "Pelmora ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Pelmora"
ShowInstDetails show
ShowUnInstDetails show

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Pelmora"
; pelmora-cli's own installer uses this folder and this uninstaller's name: installed over it,
; this uninstaller is the one left, and that installer's entry would point to it.
!define CLI_UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Pelmora-cli"
!define PLY_KEY "Software\Classes\.ply"
!define PROGID "Pelmora.ply"
!define PROGID_KEY "Software\Classes\${PROGID}"
; Where the program .ply opened with before is kept, in the uninstall entry.
!define PLY_BEFORE "PlyProgIdBefore"
!define SHORTCUT "$SMPROGRAMS\Pelmora.lnk"
!define SHCNE_ASSOCCHANGED 0x08000000

Page license
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles
LicenseData "${FILES}\LICENSE.txt"

; Every file but the uninstaller, each with its subfolder ("" or "\name"): the one list that both
; installs and removes.
!macro EveryFile DO
  !insertmacro ${DO} "" "Pelmora.exe"
  !insertmacro ${DO} "" "pelmora-cli.exe"
  !insertmacro ${DO} "" "Qt6Core.dll"
  !insertmacro ${DO} "" "Qt6Gui.dll"
  !insertmacro ${DO} "" "Qt6Widgets.dll"
  !insertmacro ${DO} "" "libstdc++-6.dll"
  !insertmacro ${DO} "" "libgcc_s_seh-1.dll"
  !insertmacro ${DO} "" "libwinpthread-1.dll"
  !insertmacro ${DO} "\platforms" "qwindows.dll"
  !insertmacro ${DO} "\styles" "qwindowsvistastyle.dll"
  !insertmacro ${DO} "\translations" "qtbase_ja.qm"
  !insertmacro ${DO} "" "Pelmora.html"
  !insertmacro ${DO} "" "Pelmora.txt"
  !insertmacro ${DO} "" "pelmora-cli.html"
  !insertmacro ${DO} "" "pelmora-cli.txt"
  !insertmacro ${DO} "" "LICENSE.txt"
  !insertmacro ${DO} "\Qt" "README.txt"
  !insertmacro ${DO} "\Qt" "LGPL-3.0.txt"
  !insertmacro ${DO} "\Qt" "GPL-3.0.txt"
  !insertmacro ${DO} "\Qt" "qt6-base-6.4.2-mingw.patch"
  !insertmacro ${DO} "\Qt" "build-qt-mingw.sh"
  !insertmacro ${DO} "\Qt" "qt6-base-copyright.txt"
  !insertmacro ${DO} "\CLI11" "copyright.txt"
  !insertmacro ${DO} "\expat" "COPYING.txt"
  !insertmacro ${DO} "\mingw-runtime" "libstdc++-libgcc-copyright.txt"
  !insertmacro ${DO} "\mingw-runtime" "libwinpthread-copyright.txt"
!macroend
!macro InstallFile SUB NAME
  SetOutPath "$INSTDIR${SUB}"
  File "${FILES}${SUB}\${NAME}"
!macroend
!macro DeleteFile SUB NAME
  Delete "$INSTDIR${SUB}\${NAME}"
!macroend

Section "Pelmora"
  SetRegView 64
  SetShellVarContext all
  !insertmacro EveryFile InstallFile
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortCut "${SHORTCUT}" "$INSTDIR\Pelmora.exe"

  StrCpy $0 "$INSTDIR"
  Call AddToUserPath

  ; .ply opens with the window, and the window is in its "Open with" list. The program it opened
  ; with before is kept for the uninstaller; installed again over itself, that stays as it was.
  ReadRegStr $0 HKLM "${PLY_KEY}" ""
  ${If} $0 != "${PROGID}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "${PLY_BEFORE}" "$0"
  ${EndIf}
  WriteRegStr HKLM "${PROGID_KEY}" "" "PLY point cloud"
  WriteRegStr HKLM "${PROGID_KEY}\DefaultIcon" "" "$INSTDIR\Pelmora.exe,0"
  WriteRegStr HKLM "${PROGID_KEY}\shell\open\command" "" '"$INSTDIR\Pelmora.exe" "%1"'
  WriteRegStr HKLM "${PLY_KEY}" "" "${PROGID}"
  WriteRegNone HKLM "${PLY_KEY}\OpenWithProgids" "${PROGID}"
  System::Call 'shell32::SHChangeNotify(i ${SHCNE_ASSOCCHANGED}, i 0, p 0, p 0)'

  ReadRegStr $0 HKLM "${CLI_UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == "$INSTDIR"
    DeleteRegKey HKLM "${CLI_UNINSTALL_KEY}"
  ${EndIf}
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Pelmora"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Pelmora.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Pelmora"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetRegView 64
  SetShellVarContext all
  Delete "${SHORTCUT}"

  ; .ply given back to the program it opened with before, unless another has taken it since.
  ReadRegStr $0 HKLM "${PLY_KEY}" ""
  ${If} $0 == "${PROGID}"
    ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "${PLY_BEFORE}"
    ${If} $1 == ""
      DeleteRegValue HKLM "${PLY_KEY}" ""
    ${Else}
      WriteRegStr HKLM "${PLY_KEY}" "" "$1"
    ${EndIf}
  ${EndIf}
  DeleteRegValue HKLM "${PLY_KEY}\OpenWithProgids" "${PROGID}"
  ; Each only if nothing else is left in it: neither values nor subkeys.
  DeleteRegKey /ifempty HKLM "${PLY_KEY}\OpenWithProgids"
  DeleteRegKey /ifempty HKLM "${PLY_KEY}"
  DeleteRegKey HKLM "${PROGID_KEY}"
  System::Call 'shell32::SHChangeNotify(i ${SHCNE_ASSOCCHANGED}, i 0, p 0, p 0)'

  StrCpy $0 "$INSTDIR"
  Call un.RemoveFromUserPath
  DeleteRegKey HKLM "${UNINSTALL_KEY}"

  ; The folder last: gone, it tells that the uninstaller, which runs apart, is done.
  !insertmacro EveryFile DeleteFile
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR\platforms"
  RMDir "$INSTDIR\styles"
  RMDir "$INSTDIR\translations"
  RMDir "$INSTDIR\Qt"
  RMDir "$INSTDIR\mingw-runtime"
  RMDir "$INSTDIR\CLI11"
  RMDir "$INSTDIR\expat"
  RMDir "$INSTDIR"
SectionEnd
