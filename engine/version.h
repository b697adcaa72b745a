// The product's name and version, which every binding shows the host.
#pragma once

#define DOTMAG_NAME "dotmag"
#define DOTMAG_VERSION "0.01"
