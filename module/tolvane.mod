+ tolvane 9.0 .
plug-ins: plug-ins
scripts: scripts
icons: icons
