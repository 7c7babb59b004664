; The Windows installer of Tarvo Vocoder: copies TarvoVocoder.dll into a VST
; folder and the factory presets into the install folder, and records the
; install folder in the registry, where the plug-in reads it.
;
; Built by the `installer` target of the Windows build:
;   makensis -DVERSION=1.0.0 -DPLUGIN=.../TarvoVocoder.dll -DPRESETS=.../resources/presets
;            -DSORTIE=.../TarvoVocoder-1.0.0-setup.exe TarvoVocoder.nsi
;
; Command line of the installer:
;   /S              silent: no window, the folders below or their defaults
;   /VSTDIR=FOLDER  the VST folder (default $PROGRAMFILES\Steinberg\VstPlugins);
;                   a folder with blanks in quotes: /VSTDIR="C:\VST Plugins"
;   /D=FOLDER       the install folder (default $PROGRAMFILES\Quenor\Tarvo Vocoder);
;                   last on the line, unquoted, as NSIS wants it
; Exit status 0 when installed, 2 when the install folder is too long (it must
; stay within 199 characters, the plug-in adding its separator).

!ifndef PLUGIN
  !error "give -DPLUGIN=<TarvoVocoder.dll>"
!endif
!ifndef PRESETS
  !error "give -DPRESETS=<folder of the factory presets>"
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

Name "Tarvo Vocoder ${VERSION}"
OutFile "${SORTIE}"
InstallDir "$PROGRAMFILES\Quenor\Tarvo Vocoder"
; The registry value goes under HKLM, the folders under Program Files.
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!define CLE "Software\Quenor\Tarvo Vocoder"
; The plug-in uses no file of an install folder whose text, with the
; separator it adds, is longer than 200 characters.
!define LONGUEUR_MAX 199

Var DossierVst

!define MUI_DIRECTORYPAGE_TEXT_TOP "The install folder holds the presets, and the settings the plug-in keeps from one use to the next."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "Install folder"
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE VerifierDossier
!insertmacro MUI_PAGE_DIRECTORY

!define MUI_DIRECTORYPAGE_TEXT_TOP "TarvoVocoder.dll goes into the folder your host scans for VST plug-ins."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "VST plug-in folder"
!define MUI_DIRECTORYPAGE_VARIABLE $DossierVst
!insertmacro MUI_PAGE_DIRECTORY

!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  StrCpy $DossierVst "$PROGRAMFILES\Steinberg\VstPlugins"
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/VSTDIR=" $1
  ${IfNot} ${Errors}
  ${AndIf} $1 != ""
    StrCpy $DossierVst $1
  ${EndIf}
FunctionEnd

Function VerifierDossier
  StrLen $0 $INSTDIR
  ${If} $0 > ${LONGUEUR_MAX}
    MessageBox MB_OK|MB_ICONSTOP "The install folder must stay within ${LONGUEUR_MAX} characters." /SD IDOK
    Abort
  ${EndIf}
FunctionEnd

Section "Tarvo Vocoder"
  ; A silent install has no page that checks the folder.
  StrLen $0 $INSTDIR
  ${If} $0 > ${LONGUEUR_MAX}
    MessageBox MB_OK|MB_ICONSTOP "The install folder must stay within ${LONGUEUR_MAX} characters." /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}

  SetOutPath $DossierVst
  File "${PLUGIN}"

  ; The factory presets, as many as there are; the folder itself is made
  ; in any case, since the plug-in keeps its instance file and settings there.
  SetOutPath $INSTDIR
  File /nonfatal "${PRESETS}/preset????.inf"
  File /nonfatal "${PRESETS}/preset????.prt"

  ; A 32-bit DLL reads the 32-bit view (WOW6432Node on 64-bit Windows). The
  ; folder is written without a final backslash: the plug-in adds it.
  SetRegView 32
  WriteRegStr HKLM "${CLE}" "InstallDirectory" "$INSTDIR"
SectionEnd
