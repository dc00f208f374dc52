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

Name "Pelmora command line ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Pelmora"
ShowInstDetails show
ShowUnInstDetails show

; What a PATH may hold for this installer to change it: the rest of NSIS's 1024 characters.
!define PATH_ROOM 900
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Pelmora-cli"

Page license
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles
LicenseData "${FILES}\LICENSE.txt"

; The user's PATH holds $0 as one of its entries: $1 is 1 if so.
!macro PathHasEntry UN
Function ${UN}PathHasEntry
  ReadRegStr $2 HKCU "Environment" "Path"
  StrCpy $2 ";$2;"
  StrLen $3 ";$0;"
  StrCpy $1 0
  StrCpy $4 0
  ${Do}
    StrCpy $5 $2 $3 $4
    ${If} $5 == ""
      ${Break}
    ${EndIf}
    ${If} $5 == ";$0;"
      StrCpy $1 1
      ${Break}
    ${EndIf}
    IntOp $4 $4 + 1
  ${Loop}
FunctionEnd
!macroend
!insertmacro PathHasEntry ""
!insertmacro PathHasEntry "un."

Section "pelmora-cli"
  SetRegView 64
  SetOutPath "$INSTDIR"
  File "${FILES}\pelmora-cli.exe"
  File "${FILES}\pelmora-cli.html"
  File "${FILES}\pelmora-cli.txt"
  File "${FILES}\LICENSE.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; On the user's PATH, once, after what is there. NSIS's strings hold 1024 characters: a longer
  ; PATH would come back cut, so it is left alone and the user told.
  StrCpy $0 "$INSTDIR"
  Call PathHasEntry
  ReadRegStr $2 HKCU "Environment" "Path"
  StrLen $5 $2
  ${If} $1 == 0
  ${AndIf} $5 > ${PATH_ROOM}
    MessageBox MB_OK|MB_ICONEXCLAMATION "Your PATH is too long to be changed here. Add $INSTDIR to it yourself." /SD IDOK
  ${ElseIf} $1 == 0
    ${If} $2 == ""
      WriteRegExpandStr HKCU "Environment" "Path" "$INSTDIR"
    ${Else}
      WriteRegExpandStr HKCU "Environment" "Path" "$2;$INSTDIR"
    ${EndIf}
    SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
  ${EndIf}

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
  Delete "$INSTDIR\pelmora-cli.exe"
  Delete "$INSTDIR\pelmora-cli.html"
  Delete "$INSTDIR\pelmora-cli.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"

  ; Off the user's PATH: the entry taken out, the others kept in their order (a PATH too long for
  ; NSIS's strings is left as it is).
  StrCpy $0 "$INSTDIR"
  Call un.PathHasEntry
  StrLen $5 $2
  ${If} $1 == 1
  ${AndIf} $5 < ${PATH_ROOM}
    ; $2 is ";PATH;" and $4 where ";$0;" starts in it.
    StrCpy $5 $2 $4
    IntOp $6 $4 + $3
    IntOp $6 $6 - 1
    StrCpy $7 $2 "" $6
    StrCpy $2 "$5$7"
    ; Without the ";" put around it.
    StrCpy $2 $2 "" 1
    StrCpy $2 $2 -1
    ${If} $2 == ""
      DeleteRegValue HKCU "Environment" "Path"
    ${Else}
      WriteRegExpandStr HKCU "Environment" "Path" "$2"
    ${EndIf}
    SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
  ${EndIf}
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
