// Resource ids of the media details dialog.
#pragma once

#define IDD_MEDIA_INFO 215
