; The user's PATH for Pelmora's installers: AddToUserPath puts the folder in $0 on it, once, after
; what is there; un.RemoveFromUserPath takes it off and keeps the other entries in their order.
; Both change $1 to $7. NSIS's strings hold 1024 characters: a longer PATH would come back cut,
; so one over PATH_ROOM is left alone (and the user told, when installing).
; Needs LogicLib.nsh and WinMessages.nsh.
!define PATH_ROOM 900

; The user's PATH holds $0 as one of its entries: $1 is 1 if so, $2 is ";PATH;", $3 the length
; of ";$0;" and $4 where it starts in $2.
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

Function AddToUserPath
  Call PathHasEntry
  ReadRegStr $2 HKCU "Environment" "Path"
  StrLen $5 $2
  ${If} $1 == 0
  ${AndIf} $5 > ${PATH_ROOM}
    MessageBox MB_OK|MB_ICONEXCLAMATION \
      "Your PATH is too long to be changed here. Add $0 to it yourself." /SD IDOK
  ${ElseIf} $1 == 0
    ${If} $2 == ""
      WriteRegExpandStr HKCU "Environment" "Path" "$0"
    ${Else}
      WriteRegExpandStr HKCU "Environment" "Path" "$2;$0"
    ${EndIf}
    SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
  ${EndIf}
FunctionEnd

Function un.RemoveFromUserPath
  Call un.PathHasEntry
  StrLen $5 $2
  ${If} $1 == 1
  ${AndIf} $5 < ${PATH_ROOM}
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
FunctionEnd
