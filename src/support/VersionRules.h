// Windows-free rules behind VersionInfo (placeholder until the version work lands).
#pragma once
