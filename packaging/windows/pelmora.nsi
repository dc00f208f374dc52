; The installer of Pelmora for 64-bit Windows, for all users or for the current user
; (install_scope.nsh): the window and pelmora-cli, the Qt and mingw DLLs they need, their manuals
; and licences in Pelmora's folder; a Start-menu shortcut to the window; the window in .ply
; files' "Open with" list; .ply files opened with the window by default only where no program
; has them or the user asks (the second component, or /PlyDefault); the folder on the PATH for
; pelmora-cli; and an uninstaller that takes all of it away and gives .ply back to the program
; that had it.
; makensis -DVERSION=... -DFILES=folder -DOUTFILE=installer.exe pelmora.nsi
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Pelmora"
!include LogicLib.nsh
!include WinMessages.nsh
!include FileFunc.nsh
!include install_scope.nsh
!include path_entry.nsh

Name "Pelmora ${VERSION}"
OutFile "${OUTFILE}"
ShowInstDetails show
ShowUnInstDetails show

; pelmora-cli's own installer uses this folder and this uninstaller's name: installed over it,
; this uninstaller is the one left, and that installer's entry would point to it.
!define CLI_UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Pelmora-cli"
!define PLY_KEY "Software\Classes\.ply"
!define PROGID "Pelmora.ply"
!define PROGID_KEY "Software\Classes\${PROGID}"
; Where "Open with" finds the program itself, and the types it opens.
!define APPLICATION_KEY "Software\Classes\Applications\Pelmora.exe"
; Where the program .ply opened with before is kept, in the uninstall entry.
!define PLY_BEFORE "PlyProgIdBefore"
!define SHORTCUT "$SMPROGRAMS\Pelmora.lnk"
!define SHCNE_ASSOCCHANGED 0x08000000

!insertmacro MUI_PAGE_LICENSE "${FILES}\LICENSE.txt"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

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

Section "Pelmora" SecPelmora
  SectionIn RO
  !insertmacro EveryFile InstallFile
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortCut "${SHORTCUT}" "$INSTDIR\Pelmora.exe"

  StrCpy $0 "$INSTDIR"
  Call AddToPath

  ; The window's file type, and the window in .ply's "Open with" list, both as a type of its own
  ; and as a program.
  WriteRegStr SHCTX "${PROGID_KEY}" "" "PLY point cloud"
  WriteRegStr SHCTX "${PROGID_KEY}\DefaultIcon" "" "$INSTDIR\Pelmora.exe,0"
  WriteRegStr SHCTX "${PROGID_KEY}\shell\open\command" "" '"$INSTDIR\Pelmora.exe" "%1"'
  WriteRegNone SHCTX "${PLY_KEY}\OpenWithProgids" "${PROGID}"
  WriteRegStr SHCTX "${APPLICATION_KEY}" "FriendlyAppName" "Pelmora"
  WriteRegStr SHCTX "${APPLICATION_KEY}\shell\open\command" "" '"$INSTDIR\Pelmora.exe" "%1"'
  WriteRegStr SHCTX "${APPLICATION_KEY}\SupportedTypes" ".ply" ""
  ; Where no program opens .ply files, for this user or the machine, the window does: it takes
  ; the default from none.
  ReadRegStr $0 HKCU "${PLY_KEY}" ""
  ReadRegStr $1 HKLM "${PLY_KEY}" ""
  ${If} $0 == ""
  ${AndIf} $1 == ""
    Call TakePlyDefault
  ${EndIf}

  ReadRegStr $0 SHCTX "${CLI_UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == "$INSTDIR"
    DeleteRegKey SHCTX "${CLI_UNINSTALL_KEY}"
  ${EndIf}
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "Pelmora"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Pelmora.exe"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "Pelmora"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" \
    '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" \
    '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Taken from another program only when the user asks.
Section /o "Open .ply files with Pelmora by default" SecPlyDefault
  Call TakePlyDefault
SectionEnd

Section "-Tell the shell"
  System::Call 'shell32::SHChangeNotify(i ${SHCNE_ASSOCCHANGED}, i 0, p 0, p 0)'
SectionEnd

; .ply opens with the window in the install's scope. The program it opened with before there is
; kept for the uninstaller; installed again over itself, that stays as it was.
Function TakePlyDefault
  ReadRegStr $0 SHCTX "${PLY_KEY}" ""
  ${If} $0 != "${PROGID}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "${PLY_BEFORE}" "$0"
  ${EndIf}
  WriteRegStr SHCTX "${PLY_KEY}" "" "${PROGID}"
FunctionEnd

Function .onInit
  !insertmacro InstallScopeInit
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/PlyDefault" $1
  ${IfNot} ${Errors}
    SectionSetFlags ${SecPlyDefault} ${SF_SELECTED}
  ${EndIf}
FunctionEnd

Function un.onInit
  !insertmacro InstallScopeUnInit
FunctionEnd

Section "Uninstall"
  Delete "${SHORTCUT}"

  ; .ply given back to the program it opened with before, unless another has taken it since.
  ReadRegStr $0 SHCTX "${PLY_KEY}" ""
  ${If} $0 == "${PROGID}"
    ReadRegStr $1 SHCTX "${UNINSTALL_KEY}" "${PLY_BEFORE}"
    ${If} $1 == ""
      DeleteRegValue SHCTX "${PLY_KEY}" ""
    ${Else}
      WriteRegStr SHCTX "${PLY_KEY}" "" "$1"
    ${EndIf}
  ${EndIf}
  DeleteRegValue SHCTX "${PLY_KEY}\OpenWithProgids" "${PROGID}"
  ; Each only if nothing else is left in it: neither values nor subkeys.
  DeleteRegKey /ifempty SHCTX "${PLY_KEY}\OpenWithProgids"
  DeleteRegKey /ifempty SHCTX "${PLY_KEY}"
  DeleteRegKey SHCTX "${PROGID_KEY}"
  DeleteRegKey SHCTX "${APPLICATION_KEY}"
  System::Call 'shell32::SHChangeNotify(i ${SHCNE_ASSOCCHANGED}, i 0, p 0, p 0)'

  StrCpy $0 "$INSTDIR"
  Call un.RemoveFromPath
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"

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
