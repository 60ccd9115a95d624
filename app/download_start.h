#pragma once

// StartNormalButton's click: starts a download of the manifest in ManifestEdit.
void StartNormalCommand();

// Makes the work folder ready for a new download.
void PrepareWorkFolder();
