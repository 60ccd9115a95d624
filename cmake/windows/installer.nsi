; Quenlo's installer for one user: no administrator is needed, and the
; program's folder (with its download\ folder) is the user's to write.
; makensis gets QUENLO_VERSION, QUENLO_FILES (the folder laid out as the
; install), QUENLO_ICON and QUENLO_OUTPUT from the build.
Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel user

!define PRODUCT "Quenlo"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quenlo"

Name "${PRODUCT} ${QUENLO_VERSION}"
OutFile "${QUENLO_OUTPUT}"
Icon "${QUENLO_ICON}"
UninstallIcon "${QUENLO_ICON}"
InstallDir "$LOCALAPPDATA\Programs\Quenlo"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show

VIProductVersion "${QUENLO_VERSION}.0.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "CompanyName" "Zanth"
VIAddVersionKey "FileDescription" "${PRODUCT} ${QUENLO_VERSION} setup"
VIAddVersionKey "FileVersion" "${QUENLO_VERSION}"
VIAddVersionKey "ProductVersion" "${QUENLO_VERSION}"
VIAddVersionKey "LegalCopyright" "Zanth"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Quenlo"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File /r "${QUENLO_FILES}\*.*"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  CreateDirectory "$SMPROGRAMS\Quenlo"
  CreateShortcut "$SMPROGRAMS\Quenlo\Quenlo.lnk" "$INSTDIR\quenlo.exe"
  CreateShortcut "$SMPROGRAMS\Quenlo\使用说明.lnk" "$INSTDIR\使用说明.txt"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} ${QUENLO_VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${QUENLO_VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Zanth"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quenlo.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Only what the installer put there goes: the videos in download\, and the
; PHP that the user put into php\, stay.
Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\Quenlo\Quenlo.lnk"
  Delete "$SMPROGRAMS\Quenlo\使用说明.lnk"
  RMDir "$SMPROGRAMS\Quenlo"

  Delete "$INSTDIR\quenlo.exe"
  Delete "$INSTDIR\工具.exe"
  Delete "$INSTDIR\quenlo-mp4.exe"
  Delete "$INSTDIR\使用说明.txt"
  Delete "$INSTDIR\php\tolvex.dll"
  Delete "$INSTDIR\php\adobehds.php"
  Delete "$INSTDIR\php\PHP-README.txt"
  Delete "$INSTDIR\php\hds\*.php"
  RMDir "$INSTDIR\php\hds"
  RMDir "$INSTDIR\php"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
