; Pelmora's installers install for all users or for the current user, as the user chooses on
; their page (or /AllUsers or /CurrentUser on the command line, with /S too; all users when the
; user may elevate, as the page first offers). For all users: into Program Files, elevated, with
; the machine's Start menu, PATH and file types (HKLM); for the current user: into their own
; programs folder (%LOCALAPPDATA%\Programs), without elevation, with their own (HKCU). SHCTX is
; then the scope's registry root. The uninstaller works in the scope of the install it belongs to.
; Define UNINSTALL_KEY before; needs LogicLib.nsh.
!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "Pelmora"
; Installed again, the scope of the install before is offered first.
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallLocation"
!include MultiUser.nsh

; In .onInit: the scope, the 64-bit registry.
!macro InstallScopeInit
  SetRegView 64
  !insertmacro MULTIUSER_INIT
!macroend

; In un.onInit: the scope whose uninstall entry names this uninstaller's folder, so that the
; uninstaller of an install for the current user, run by an administrator, leaves the machine's
; install (if there is one too) alone.
!macro InstallScopeUnInit
  SetRegView 64
  !insertmacro MULTIUSER_UNINIT
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    Call un.MultiUser.InstallMode.CurrentUser
  ${ElseIf} $1 == $INSTDIR
    Call un.MultiUser.InstallMode.AllUsers
  ${EndIf}
!macroend
