; The PATH of the install's scope for Pelmora's installers: the user's (HKCU) for an install for
; the current user, the machine's (HKLM) for one for all users. AddToPath puts the folder in $0
; on it, once, after what is there; un.RemoveFromPath takes it off and keeps the other entries in
; their order. Both change $1 to $7. NSIS's strings hold 1024 characters: a longer PATH would
; come back cut, so one over PATH_ROOM is left alone (and the user told, when installing).
; Needs LogicLib.nsh, WinMessages.nsh and install_scope.nsh.
!define PATH_ROOM 900
!define USER_ENVIRONMENT "Environment"
!define MACHINE_ENVIRONMENT "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"

; For the PATH in ROOT's KEY (SCOPE: User or Machine), UN "" or "un.": PathHasEntry, whether it
; holds $0 as one of its entries ($1 is 1 if so, $2 is ";PATH;", $3 the length of ";$0;" and $4
; where it starts in $2), and AddToPath or un.RemoveFromPath.
!macro PathFunctions UN SCOPE ROOT KEY
Function ${UN}PathHasEntry${SCOPE}
  ReadRegStr $2 ${ROOT} "${KEY}" "Path"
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

!if "${UN}" == ""
Function AddToPath${SCOPE}
  Call PathHasEntry${SCOPE}
  ReadRegStr $2 ${ROOT} "${KEY}" "Path"
  StrLen $5 $2
  ${If} $1 == 0
  ${AndIf} $5 > ${PATH_ROOM}
    MessageBox MB_OK|MB_ICONEXCLAMATION \
      "Your PATH is too long to be changed here. Add $0 to it yourself." /SD IDOK
  ${ElseIf} $1 == 0
    ${If} $2 == ""
      WriteRegExpandStr ${ROOT} "${KEY}" "Path" "$0"
    ${Else}
      WriteRegExpandStr ${ROOT} "${KEY}" "Path" "$2;$0"
    ${EndIf}
    SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
  ${EndIf}
FunctionEnd
!else
Function un.RemoveFromPath${SCOPE}
  Call un.PathHasEntry${SCOPE}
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
      DeleteRegValue ${ROOT} "${KEY}" "Path"
    ${Else}
      WriteRegExpandStr ${ROOT} "${KEY}" "Path" "$2"
    ${EndIf}
    SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
  ${EndIf}
FunctionEnd
!endif
!macroend
!insertmacro PathFunctions "" User HKCU "${USER_ENVIRONMENT}"
!insertmacro PathFunctions "un." User HKCU "${USER_ENVIRONMENT}"
!insertmacro PathFunctions "" Machine HKLM "${MACHINE_ENVIRONMENT}"
!insertmacro PathFunctions "un." Machine HKLM "${MACHINE_ENVIRONMENT}"

; The folder in $0 on the PATH of the install's scope, and off it.
Function AddToPath
  ${If} $MultiUser.InstallMode == "AllUsers"
    Call AddToPathMachine
  ${Else}
    Call AddToPathUser
  ${EndIf}
FunctionEnd
Function un.RemoveFromPath
  ${If} $MultiUser.InstallMode == "AllUsers"
    Call un.RemoveFromPathMachine
  ${Else}
    Call un.RemoveFromPathUser
  ${EndIf}
FunctionEnd
