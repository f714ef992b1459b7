; The installer of the program for 64-bit Windows, in Russian. tools/windows.sh
; makes it with makensis from the installed program's folder:
;   makensis -DVERSION=0.8 -DSTAGE=<folder> -DFILES=<files.nsh> -DUNFILES=<unfiles.nsh>
;            -DOUTFILE=<setup.exe> -DICON=<tessarion.ico> -DPICTURES=<folder>
;            -DLICENCE=<GPL-3.txt> -DMAIL=<address> -DSITE=<address> installer.nsi
; FILES lists the program's files to install, UNFILES the same files and
; folders to remove: the uninstaller removes what was installed and nothing
; else, so a folder chosen by mistake (Program Files itself) keeps the rest.
; PICTURES holds the picture of the first and last pages for each display
; scale (tools/make-installer-pictures.sh), LICENCE the GPL's text with a
; paragraph to a line.
;
; The pages: a welcome with the licence (the GPL asks no one to accept it,
; so the page goes on with «Далее»); for whom, asked only of an
; administrator, who alone has the choice, and only when the command line has
; not answered it; the folder; the copying; the last page, which offers to
; start the program and to put it on the desktop.
;
; Run by a user without administrator rights, it installs for that user
; alone, in their own programs' folder, with no elevation asked for; run by an
; administrator, it installs for every user in Program Files, or for the
; administrator alone when chosen. /S installs silently, with the desktop
; shortcut; /CurrentUser and /AllUsers choose for whom.
;
; The name stands in a sentence only after «программа» in the case the
; sentence needs: NSIS's own Russian texts put it in as it is, so every text
; that names the program is given here.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true

!define PRODUCT "Система Тессариона"
!define PUBLISHER "Tessarion developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tessarion"
!define SETTINGS_KEY "Software\Tessarion"

Name "${PRODUCT}"
Caption "Установка программы «${PRODUCT}»"
UninstallCaption "Удаление программы «${PRODUCT}»"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1049 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1049 "FileDescription" "Установка программы «${PRODUCT}»"
VIAddVersionKey /LANG=1049 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1049 "LegalCopyright" "© 2026 ${PUBLISHER} <${MAIL}>, GPL-3.0-or-later"
VIAddVersionKey /LANG=1049 "Comments" "Почта авторов: ${MAIL}"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "Tessarion"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${SETTINGS_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${SETTINGS_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallMode"
!include MultiUser.nsh
!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include nsDialogs.nsh
!include WinMessages.nsh

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${PICTURES}\wizard-100.bmp"
!define MUI_CUSTOMFUNCTION_GUIINIT PictureForTheScale
!define MUI_ABORTWARNING
!define MUI_ABORTWARNING_TEXT "Прервать установку программы «${PRODUCT}»?"

; The welcome, with the licence.
!define MUI_WELCOMEPAGE_TITLE "Установка программы «${PRODUCT}» ${VERSION}"
!define MUI_WELCOMEPAGE_TEXT " "
!define MUI_PAGE_CUSTOMFUNCTION_SHOW WelcomeShow
!insertmacro MUI_PAGE_WELCOME

!define MUI_PAGE_HEADER_TEXT "Для кого установить программу"
!define MUI_PAGE_HEADER_SUBTEXT "Программу «${PRODUCT}» можно установить для всех пользователей этого компьютера или только для вас."
!define MULTIUSER_INSTALLMODEPAGE_TEXT_TOP "Установленную для всех программу найдёт в меню «Пуск» каждый пользователь этого компьютера; установленную только для вас — только вы. Нажмите кнопку «Далее», чтобы продолжить."
!define MULTIUSER_INSTALLMODEPAGE_TEXT_ALLUSERS "Для &всех пользователей"
!define MULTIUSER_INSTALLMODEPAGE_TEXT_CURRENTUSER "Только для &меня"
!define MULTIUSER_PAGE_CUSTOMFUNCTION_PRE InstallModePre
!insertmacro MULTIUSER_PAGE_INSTALLMODE

!define MUI_PAGE_HEADER_TEXT "Папка установки"
!define MUI_PAGE_HEADER_SUBTEXT "Выберите папку, в которую будет установлена программа «${PRODUCT}»."
!define MUI_DIRECTORYPAGE_TEXT_TOP "Программа будет установлена в указанную ниже папку. Чтобы выбрать другую, нажмите кнопку «Обзор». Нажмите кнопку «Установить», чтобы начать установку."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "Папка установки"
!insertmacro MUI_PAGE_DIRECTORY

!define MUI_PAGE_HEADER_TEXT "Установка"
!define MUI_PAGE_HEADER_SUBTEXT "Подождите, пока программа «${PRODUCT}» устанавливается."
!define MUI_INSTFILESPAGE_FINISHHEADER_TEXT "Установка завершена"
!define MUI_INSTFILESPAGE_FINISHHEADER_SUBTEXT "Программа «${PRODUCT}» установлена."
!define MUI_INSTFILESPAGE_ABORTHEADER_TEXT "Установка прервана"
!define MUI_INSTFILESPAGE_ABORTHEADER_SUBTEXT "Программа «${PRODUCT}» установлена не полностью."
!insertmacro MUI_PAGE_INSTFILES

!define MUI_FINISHPAGE_TITLE "Программа «${PRODUCT}» установлена"
!define MUI_FINISHPAGE_TEXT "Программа установлена на этот компьютер, её можно запустить из меню «Пуск».$\r$\n$\r$\nНажмите кнопку «Готово», чтобы закрыть мастер установки."
; Room for the text's two paragraphs above the two checkboxes.
!define MUI_FINISHPAGE_TEXT_LARGE
!define MUI_FINISHPAGE_RUN "$INSTDIR\tessarion.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Запустить программу"
!define MUI_FINISHPAGE_SHOWREADME ""
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Создать ярлык на рабочем столе"
!define MUI_FINISHPAGE_SHOWREADME_FUNCTION CreateDesktopShortcut
!define MUI_FINISHPAGE_NOREBOOTSUPPORT
!insertmacro MUI_PAGE_FINISH

!define MUI_PAGE_HEADER_TEXT "Удаление программы «${PRODUCT}»"
!define MUI_PAGE_HEADER_SUBTEXT "Программа будет удалена с этого компьютера."
!define MUI_UNCONFIRMPAGE_TEXT_TOP "Программа «${PRODUCT}» будет удалена из указанной ниже папки. Картотека, которую вы вели в программе, останется на месте. Нажмите кнопку «Удалить», чтобы начать удаление."
!define MUI_UNCONFIRMPAGE_TEXT_LOCATION "Папка:"
!insertmacro MUI_UNPAGE_CONFIRM

!define MUI_PAGE_HEADER_TEXT "Удаление"
!define MUI_PAGE_HEADER_SUBTEXT "Подождите, пока программа «${PRODUCT}» удаляется."
!define MUI_INSTFILESPAGE_FINISHHEADER_TEXT "Удаление завершено"
!define MUI_INSTFILESPAGE_FINISHHEADER_SUBTEXT "Программа «${PRODUCT}» удалена с этого компьютера."
; The installer's page leaves its texts after an abort defined (NSIS 3.08).
!define /redef MUI_INSTFILESPAGE_ABORTHEADER_TEXT "Удаление прервано"
!define /redef MUI_INSTFILESPAGE_ABORTHEADER_SUBTEXT "Программа «${PRODUCT}» удалена не полностью."
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "Russian"

; NSIS's own text of the folder dialog, which names the program.
LangString ^DirBrowseText ${LANG_RUSSIAN} "Выберите папку, в которую будет установлена программа «${PRODUCT}»:"

Var WelcomeText
Var Licence

; The welcome page's text: what is installed and on what terms, then the
; licence itself, which a text box shows a paragraph at a time (a line of
; the file is longer than NSIS reads at once: it is read in pieces).
Function WelcomeShow
    ShowWindow $mui.WelcomePage.Text ${SW_HIDE}
    ${NSD_CreateLabel} 120u 45u 195u 84u "Программа «${PRODUCT}» будет установлена на этот компьютер.$\r$\n$\r$\nЭто свободная программа под лицензией GNU GPL версии 3 или любой более поздней: её можно запускать с любой целью, изучать и изменять, передавать другим как есть или изменённой — с исходным кодом и на тех же условиях. Соглашаться с лицензией для установки не нужно. Гарантий программа не даёт."
    Pop $WelcomeText
    SetCtlColors $WelcomeText "${MUI_TEXTCOLOR}" "${MUI_BGCOLOR}"
    nsDialogs::CreateControl EDIT \
        ${WS_CHILD}|${WS_VISIBLE}|${WS_TABSTOP}|${WS_VSCROLL}|${ES_MULTILINE}|${ES_READONLY}|${ES_AUTOVSCROLL} \
        ${WS_EX_CLIENTEDGE} 120u 131u 195u 59u ""
    Pop $Licence
    SendMessage $Licence ${EM_SETLIMITTEXT} 0 0
    InitPluginsDir
    File "/oname=$PLUGINSDIR\GPL-3.txt" "${LICENCE}"
    ClearErrors
    FileOpen $0 "$PLUGINSDIR\GPL-3.txt" r
    ${Do}
        FileRead $0 $1 1000
        ${If} ${Errors}
            ${Break}
        ${EndIf}
        SendMessage $Licence ${EM_SETSEL} -1 -1
        SendMessage $Licence ${EM_REPLACESEL} 0 "STR:$1"
    ${Loop}
    FileClose $0
    SendMessage $Licence ${EM_SETSEL} 0 0
    SendMessage $Licence ${EM_SCROLLCARET} 0 0
FunctionEnd

; The picture nearest above the display's scale, which the page then
; shrinks to its place.
Function PictureForTheScale
    System::Call "user32::GetDC(p 0) p .r1"
    System::Call "gdi32::GetDeviceCaps(p r1, i 90) i .r0" ; LOGPIXELSY
    System::Call "user32::ReleaseDC(p 0, p r1)"
    ${If} $0 > 144
        File "/oname=$PLUGINSDIR\modern-wizard.bmp" "${PICTURES}\wizard-200.bmp"
    ${ElseIf} $0 > 120
        File "/oname=$PLUGINSDIR\modern-wizard.bmp" "${PICTURES}\wizard-150.bmp"
    ${ElseIf} $0 > 96
        File "/oname=$PLUGINSDIR\modern-wizard.bmp" "${PICTURES}\wizard-125.bmp"
    ${EndIf}
FunctionEnd

; For whom is asked only when nothing else answered: an administrator may
; choose, unless the command line did.
Function InstallModePre
    ${GetParameters} $0
    ${GetOptionsS} $0 "/CurrentUser" $1
    ${IfNot} ${Errors}
        Abort
    ${EndIf}
    ${GetOptionsS} $0 "/AllUsers" $1
    ${IfNot} ${Errors}
        Abort
    ${EndIf}
FunctionEnd

Function CreateDesktopShortcut
    CreateShortcut "$DESKTOP\${PRODUCT}.lnk" "$INSTDIR\tessarion.exe" "" "$INSTDIR\tessarion.exe" 0
FunctionEnd

Function .onInit
    !define MULTIUSER_INIT_TEXT_ALLUSERSNOTPOSSIBLE "У вашей учётной записи нет прав, чтобы установить программу «${PRODUCT}» для всех пользователей этого компьютера."
    !insertmacro MULTIUSER_INIT
FunctionEnd

Function un.onInit
    !define /redef MULTIUSER_INIT_TEXT_ALLUSERSNOTPOSSIBLE "У вашей учётной записи нет прав, чтобы удалить программу «${PRODUCT}», установленную для всех пользователей этого компьютера."
    !insertmacro MULTIUSER_UNINIT
FunctionEnd

Section
    !include "${FILES}"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\tessarion.exe" "" "$INSTDIR\tessarion.exe" 0
    ; Asked for on the last page; without pages, made.
    ${If} ${Silent}
        Call CreateDesktopShortcut
    ${EndIf}

    ; Where it is and for whom, for the next installation and the uninstaller.
    WriteRegStr SHCTX "${SETTINGS_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${SETTINGS_KEY}" "InstallMode" "$MultiUser.InstallMode"

    ; The entry of "Apps and features" («Программы и компоненты»): who made
    ; it, how to write to them, and the room the folder takes, in KB.
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "Contact" "${MAIL}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "URLInfoAbout" "${SITE}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tessarion.exe,0"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; The user's card index (in their application data) is theirs, and stays.
Section "Uninstall"
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    Delete "$DESKTOP\${PRODUCT}.lnk"
    !include "${UNFILES}"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
    DeleteRegKey SHCTX "${SETTINGS_KEY}"
SectionEnd
