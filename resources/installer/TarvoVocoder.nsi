; The Windows installer of Tarvo Vocoder: copies TarvoVocoder.dll into a VST
; folder and the factory presets into the install folder, lets the local
; Users group write to the install folder (the plug-in keeps its options,
; user defaults and instance file there), records the install folder in the
; registry, where the plug-in reads it, and registers an uninstaller.
;
; Built by the `installer` target of the Windows build:
;   makensis -DVERSION=1.0.0 -DPLUGIN=.../TarvoVocoder.dll -DPRESETS=.../resources/presets
;            -DLISTE_PRESETS=.../PresetsUsine.nsh -DSORTIE=.../TarvoVocoder-1.0.0-setup.exe
;            TarvoVocoder.nsi
; LISTE_PRESETS defines the macro PRESETS_USINE, which inserts the macro named
; by its argument once per factory preset file name.
;
; Command line of the installer:
;   /S              silent: no window, the folders below or their defaults
;   /VSTDIR=FOLDER  the VST folder (default $PROGRAMFILES\Steinberg\VstPlugins);
;                   a folder with blanks in quotes: /VSTDIR="C:\VST Plugins"
;   /D=FOLDER       the install folder (default $PROGRAMFILES\Quenor\Tarvo Vocoder);
;                   last on the line, unquoted, as NSIS wants it
; Exit status of the installer:
;   0  installed
;   2  the install folder is too long (it must stay within 199 characters, the
;      plug-in adding its separator); nothing installed
;   3  the VST folder or the install folder cannot be written; nothing installed
;   4  installed, but the Users group could not be given write access to the
;      install folder: only administrators' settings will be kept
;
; The uninstaller (Uninstall.exe in the install folder, listed in Programs
; and Features) removes the DLL from the VST folder it was installed to, the
; factory presets, the registry values and the listing. It keeps the files
; the plug-in wrote for its users (options, InitSettings, Modif) unless asked
; to remove them; /S removes silently and keeps them. Exit status 0, or 3
; when the DLL cannot be removed (a host still has it loaded): then nothing
; is removed.

!ifndef PLUGIN
  !error "give -DPLUGIN=<TarvoVocoder.dll>"
!endif
!ifndef PRESETS
  !error "give -DPRESETS=<folder of the factory presets>"
!endif
!ifndef LISTE_PRESETS
  !error "give -DLISTE_PRESETS=<list of the factory preset files>"
!endif
!ifndef SORTIE
  !error "give -DSORTIE=<installer to write>"
!endif
!ifndef VERSION
  !define VERSION "0"
!endif

Unicode true
!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "${LISTE_PRESETS}"

Name "Tarvo Vocoder ${VERSION}"
OutFile "${SORTIE}"
InstallDir "$PROGRAMFILES\Quenor\Tarvo Vocoder"
; The registry values go under HKLM, the folders under Program Files.
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!define PRODUIT "Tarvo Vocoder"
!define FABRICANT "Quenor"
!define CLE "Software\${FABRICANT}\${PRODUIT}"
!define CLE_FABRICANT "Software\${FABRICANT}"
!define CLE_DESINSTALLATION "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUIT}"
!define DESINSTALLEUR "Uninstall.exe"
; The plug-in uses no file of an install folder whose text, with the
; separator it adds, is longer than 200 characters.
!define LONGUEUR_MAX 199
!define STATUT_TROP_LONG 2
!define STATUT_NON_INSCRIPTIBLE 3
!define STATUT_DROITS 4
; The local Users group by its well-known SID, which every language of
; Windows knows, whatever the group's name is there.
!define SID_UTILISATEURS "*S-1-5-32-545"
!define SID_ADMINISTRATEURS "*S-1-5-32-544"
!define SID_SYSTEME "*S-1-5-18"
; Written and removed again to learn whether a folder takes new files.
!define FICHIER_ESSAI "TarvoVocoder-write-test.tmp"

Var DossierVst
; The folder /D= asked for, as the command line gives it ("" without /D=).
Var DossierDemande

!define MUI_DIRECTORYPAGE_TEXT_TOP "The install folder holds the presets, and the settings the plug-in keeps from one use to the next; every user of this computer may write to it."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "Install folder"
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE VerifierDossier
!insertmacro MUI_PAGE_DIRECTORY

!define MUI_DIRECTORYPAGE_TEXT_TOP "TarvoVocoder.dll goes into the folder your host scans for VST plug-ins."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "VST plug-in folder"
!define MUI_DIRECTORYPAGE_VARIABLE $DossierVst
!insertmacro MUI_PAGE_DIRECTORY

!insertmacro MUI_PAGE_INSTFILES

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

!macro POSER_PRESET NOM
  File "${PRESETS}/${NOM}"
!macroend

!macro RETIRER_PRESET NOM
  Delete "$INSTDIR\${NOM}"
!macroend

Function .onInit
  StrCpy $DossierVst "$PROGRAMFILES\Steinberg\VstPlugins"
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/VSTDIR=" $1
  ${IfNot} ${Errors}
  ${AndIf} $1 != ""
    StrCpy $DossierVst $1
  ${EndIf}
  Call LireDossierDemande
FunctionEnd

; NSIS takes /D= off the command line it shows and, when the folder is no
; valid path (a file on its way, for instance), installs into the default
; one instead without a word. The process's own command line still holds
; it, so that such a folder is refused instead.
Function LireDossierDemande
  StrCpy $DossierDemande ""
  System::Call 'kernel32::GetCommandLine() t .r0'
  StrLen $1 $0
  IntOp $2 $1 - 4
  ${DoWhile} $2 >= 0
    StrCpy $3 $0 4 $2
    ${If} $3 == " /D="
      IntOp $2 $2 + 4
      StrCpy $DossierDemande $0 "" $2
      ${Break}
    ${EndIf}
    IntOp $2 $2 - 1
  ${Loop}
  ; NSIS drops the final separators.
  ${DoWhile} $DossierDemande != ""
    StrCpy $3 $DossierDemande "" -1
    ${If} $3 != "\"
      ${Break}
    ${EndIf}
    StrCpy $DossierDemande $DossierDemande -1
  ${Loop}
FunctionEnd

Function VerifierDossier
  StrLen $0 $INSTDIR
  ${If} $0 > ${LONGUEUR_MAX}
    MessageBox MB_OK|MB_ICONSTOP "The install folder must stay within ${LONGUEUR_MAX} characters." /SD IDOK
    Abort
  ${EndIf}
FunctionEnd

; Creates the folder in $R0 when it is missing and writes a file into it:
; $R1 is 1 when both worked, 0 otherwise. A folder made for the trial is
; removed again (the copy makes it anew).
Function EssayerEcriture
  StrCpy $R1 0
  StrCpy $R3 0
  ${IfNot} ${FileExists} "$R0\*.*"
    StrCpy $R3 1
  ${EndIf}
  ClearErrors
  CreateDirectory "$R0"
  ClearErrors
  FileOpen $R2 "$R0\${FICHIER_ESSAI}" w
  ${IfNot} ${Errors}
    FileClose $R2
    Delete "$R0\${FICHIER_ESSAI}"
    StrCpy $R1 1
  ${EndIf}
  ${If} $R3 == 1
    RMDir "$R0"
  ${EndIf}
FunctionEnd

!macro REFUSER_SI_NON_INSCRIPTIBLE DOSSIER TEXTE
  StrCpy $R0 "${DOSSIER}"
  Call EssayerEcriture
  ${If} $R1 != 1
    MessageBox MB_OK|MB_ICONSTOP "${TEXTE} $R0 cannot be written to. Choose another folder, or run the installer as an administrator. Nothing was installed." /SD IDOK
    SetErrorLevel ${STATUT_NON_INSCRIPTIBLE}
    Quit
  ${EndIf}
!macroend

Section "Tarvo Vocoder"
  ; A silent install has no page that checks the folder.
  StrLen $0 $INSTDIR
  ${If} $0 > ${LONGUEUR_MAX}
    MessageBox MB_OK|MB_ICONSTOP "The install folder must stay within ${LONGUEUR_MAX} characters." /SD IDOK
    SetErrorLevel ${STATUT_TROP_LONG}
    Quit
  ${EndIf}

  ${If} $DossierDemande != ""
  ${AndIf} $DossierDemande != $INSTDIR
    MessageBox MB_OK|MB_ICONSTOP "The install folder $DossierDemande cannot be made. Nothing was installed." /SD IDOK
    SetErrorLevel ${STATUT_NON_INSCRIPTIBLE}
    Quit
  ${EndIf}

  ; Both folders are tried before anything is copied, so that a refusal
  ; leaves the computer as it was.
  !insertmacro REFUSER_SI_NON_INSCRIPTIBLE "$DossierVst" "The VST folder"
  !insertmacro REFUSER_SI_NON_INSCRIPTIBLE "$INSTDIR" "The install folder"

  SetOutPath $DossierVst
  File "${PLUGIN}"

  ; The factory presets; the folder itself is made in any case, since the
  ; plug-in keeps its instance file and settings there.
  SetOutPath $INSTDIR
  !insertmacro PRESETS_USINE POSER_PRESET

  ; The uninstaller runs as an administrator: in a folder its users may
  ; write to, it keeps an access list of its own, set before the folder's
  ; grant and protected from it, so that no user can change or replace it
  ; (the grant does not allow deleting what it does not cover).
  WriteUninstaller "$INSTDIR\${DESINSTALLEUR}"
  nsExec::ExecToLog '"$SYSDIR\icacls.exe" "$INSTDIR\${DESINSTALLEUR}" /inheritance:r /grant:r ${SID_ADMINISTRATEURS}:F ${SID_SYSTEME}:F ${SID_UTILISATEURS}:RX'
  Pop $2

  ; Every user saves options and defaults and keeps the instance file in
  ; this folder: the Users group may create, change and delete files in it.
  ; The grant is inherited by what is in the folder (the uninstaller
  ; excepted) and what comes later.
  nsExec::ExecToLog '"$SYSDIR\icacls.exe" "$INSTDIR" /grant ${SID_UTILISATEURS}:(OI)(CI)M'
  Pop $1

  ; A 32-bit DLL reads the 32-bit view (WOW6432Node on 64-bit Windows). The
  ; folder is written without a final backslash: the plug-in adds it.
  SetRegView 32
  WriteRegStr HKLM "${CLE}" "InstallDirectory" "$INSTDIR"

  ; Programs and Features. The VST folder is kept for the uninstaller.
  ${GetSize} "$INSTDIR" "/S=0K" $3 $4 $5
  ${GetSize} "$DossierVst" "/M=TarvoVocoder.dll /S=0K /G=0" $6 $4 $5
  IntOp $3 $3 + $6
  WriteRegStr HKLM "${CLE_DESINSTALLATION}" "DisplayName" "${PRODUIT}"
  WriteRegStr HKLM "${CLE_DESINSTALLATION}" "Publisher" "${FABRICANT}"
  WriteRegStr HKLM "${CLE_DESINSTALLATION}" "DisplayVersion" "${VERSION}"
  WriteRegDWORD HKLM "${CLE_DESINSTALLATION}" "EstimatedSize" $3
  WriteRegStr HKLM "${CLE_DESINSTALLATION}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${CLE_DESINSTALLATION}" "DisplayIcon" "$INSTDIR\${DESINSTALLEUR}"
  WriteRegStr HKLM "${CLE_DESINSTALLATION}" "UninstallString" '"$INSTDIR\${DESINSTALLEUR}"'
  WriteRegStr HKLM "${CLE_DESINSTALLATION}" "QuietUninstallString" '"$INSTDIR\${DESINSTALLEUR}" /S'
  WriteRegDWORD HKLM "${CLE_DESINSTALLATION}" "NoModify" 1
  WriteRegDWORD HKLM "${CLE_DESINSTALLATION}" "NoRepair" 1
  WriteRegStr HKLM "${CLE_DESINSTALLATION}" "VstDirectory" "$DossierVst"

  ; Everything is in place; without the grant only administrators' settings
  ; are kept, which must not pass for success.
  ${If} $1 != 0
  ${OrIf} $2 != 0
    MessageBox MB_OK|MB_ICONEXCLAMATION "Tarvo Vocoder is installed, but the Users group could not be given write access to $INSTDIR (icacls: $1, $2). Only administrators' options and user defaults will be kept." /SD IDOK
    SetErrorLevel ${STATUT_DROITS}
  ${EndIf}
SectionEnd

Section "Uninstall"
  SetRegView 32
  ; $INSTDIR is the folder the uninstaller sits in: the install folder.
  ; The DLL goes first: while a host has it loaded it cannot be removed, and
  ; then nothing else is.
  ReadRegStr $0 HKLM "${CLE_DESINSTALLATION}" "VstDirectory"
  ${If} $0 != ""
    ClearErrors
    Delete "$0\TarvoVocoder.dll"
    ${If} ${Errors}
      MessageBox MB_OK|MB_ICONSTOP "$0\TarvoVocoder.dll cannot be removed; close every program that uses it and run the uninstaller again." /SD IDOK
      SetErrorLevel ${STATUT_NON_INSCRIPTIBLE}
      Quit
    ${EndIf}
  ${EndIf}

  !insertmacro PRESETS_USINE RETIRER_PRESET

  ; The files the plug-in wrote for its users stay unless they are wanted
  ; gone; a silent removal keeps them.
  ${If} ${FileExists} "$INSTDIR\options"
  ${OrIf} ${FileExists} "$INSTDIR\InitSettings"
  ${OrIf} ${FileExists} "$INSTDIR\Modif"
    MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 "Also remove the settings kept in $INSTDIR (options, user defaults and the instance file)?" /SD IDNO IDNO garderReglages
    Delete "$INSTDIR\options"
    Delete "$INSTDIR\InitSettings"
    Delete "$INSTDIR\Modif"
    garderReglages:
  ${EndIf}

  DeleteRegKey HKLM "${CLE}"
  DeleteRegKey /ifempty HKLM "${CLE_FABRICANT}"
  DeleteRegKey HKLM "${CLE_DESINSTALLATION}"

  ; Last, so that its absence tells that the removal is over; the folder
  ; goes only when nothing of the user's is left in it.
  Delete "$INSTDIR\${DESINSTALLEUR}"
  RMDir "$INSTDIR"
SectionEnd
