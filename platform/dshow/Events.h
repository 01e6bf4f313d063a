// Event codes a graph queues for its application (EC_...), with their usual values.
#pragma once

#include "com/WinTypes.h"

constexpr LONG EC_COMPLETE = 0x01;
constexpr LONG EC_USERABORT = 0x02;
constexpr LONG EC_ERRORABORT = 0x03;
constexpr LONG EC_TIME = 0x04;
constexpr LONG EC_REPAINT = 0x05;
constexpr LONG EC_STREAM_ERROR_STOPPED = 0x06;
constexpr LONG EC_STREAM_ERROR_STILLPLAYING = 0x07;
constexpr LONG EC_ERROR_STILLPLAYING = 0x08;
constexpr LONG EC_PALETTE_CHANGED = 0x09;
constexpr LONG EC_VIDEO_SIZE_CHANGED = 0x0A;
constexpr LONG EC_QUALITY_CHANGE = 0x0B;
constexpr LONG EC_SHUTTING_DOWN = 0x0C;
constexpr LONG EC_CLOCK_CHANGED = 0x0D;
constexpr LONG EC_PAUSED = 0x0E;
constexpr LONG EC_OPENING_FILE = 0x10;
constexpr LONG EC_BUFFERING_DATA = 0x11;
constexpr LONG EC_FULLSCREEN_LOST = 0x12;
constexpr LONG EC_ACTIVATE = 0x13;
constexpr LONG EC_NEED_RESTART = 0x14;
constexpr LONG EC_WINDOW_DESTROYED = 0x15;
constexpr LONG EC_DISPLAY_CHANGED = 0x16;
constexpr LONG EC_STARVATION = 0x17;
constexpr LONG EC_OLE_EVENT = 0x18;
constexpr LONG EC_NOTIFY_WINDOW = 0x19;
constexpr LONG EC_STREAM_CONTROL_STOPPED = 0x1A;
constexpr LONG EC_STREAM_CONTROL_STARTED = 0x1B;
constexpr LONG EC_END_OF_SEGMENT = 0x1C;
constexpr LONG EC_SEGMENT_STARTED = 0x1D;
constexpr LONG EC_LENGTH_CHANGED = 0x1E;
constexpr LONG EC_DEVICE_LOST = 0x1F;
constexpr LONG EC_STEP_COMPLETE = 0x24;
constexpr LONG EC_TIMECODE_AVAILABLE = 0x30;
constexpr LONG EC_EXTDEVICE_MODE_CHANGE = 0x31;
constexpr LONG EC_GRAPH_CHANGED = 0x50;
constexpr LONG EC_CLOCK_UNSET = 0x51;
constexpr LONG EC_VMR_RENDERDEVICE_SET = 0x53;

// Events of the DVD Navigator. No parameter is a pointer the receiver must free.
constexpr LONG EC_DVDBASE = 0x0100;
constexpr LONG EC_DVD_DOMAIN_CHANGE = EC_DVDBASE + 0x01;          // DVD_DOMAIN
constexpr LONG EC_DVD_TITLE_CHANGE = EC_DVDBASE + 0x02;           // title number
constexpr LONG EC_DVD_CHAPTER_START = EC_DVDBASE + 0x03;          // chapter number
constexpr LONG EC_DVD_AUDIO_STREAM_CHANGE = EC_DVDBASE + 0x04;    // stream number
constexpr LONG EC_DVD_SUBPICTURE_STREAM_CHANGE = EC_DVDBASE + 0x05; // stream, shown
constexpr LONG EC_DVD_ANGLE_CHANGE = EC_DVDBASE + 0x06;           // angles, current angle
constexpr LONG EC_DVD_BUTTON_CHANGE = EC_DVDBASE + 0x07;          // buttons, current button
constexpr LONG EC_DVD_VALID_UOPS_CHANGE = EC_DVDBASE + 0x08;      // VALID_UOP_FLAG bits
constexpr LONG EC_DVD_STILL_ON = EC_DVDBASE + 0x09;               // no buttons, seconds (-1: endless)
constexpr LONG EC_DVD_STILL_OFF = EC_DVDBASE + 0x0A;
constexpr LONG EC_DVD_CURRENT_TIME = EC_DVDBASE + 0x0B;           // DVD_TIMECODE
constexpr LONG EC_DVD_ERROR = EC_DVDBASE + 0x0C;                  // DVD_ERROR
constexpr LONG EC_DVD_WARNING = EC_DVDBASE + 0x0D;                // DVD_WARNING
constexpr LONG EC_DVD_CHAPTER_AUTOSTOP = EC_DVDBASE + 0x0E;
constexpr LONG EC_DVD_NO_FP_PGC = EC_DVDBASE + 0x0F;
constexpr LONG EC_DVD_PLAYBACK_RATE_CHANGE = EC_DVDBASE + 0x10;   // rate times 10000
constexpr LONG EC_DVD_PARENTAL_LEVEL_CHANGE = EC_DVDBASE + 0x11;  // level
constexpr LONG EC_DVD_PLAYBACK_STOPPED = EC_DVDBASE + 0x12;
constexpr LONG EC_DVD_ANGLES_AVAILABLE = EC_DVDBASE + 0x13;
constexpr LONG EC_DVD_PLAYPERIOD_AUTOSTOP = EC_DVDBASE + 0x14;
constexpr LONG EC_DVD_BUTTON_AUTO_ACTIVATED = EC_DVDBASE + 0x15;  // button
constexpr LONG EC_DVD_CMD_START = EC_DVDBASE + 0x16;              // command id
constexpr LONG EC_DVD_CMD_END = EC_DVDBASE + 0x17;                // command id, result
constexpr LONG EC_DVD_DISC_EJECTED = EC_DVDBASE + 0x18;
constexpr LONG EC_DVD_DISC_INSERTED = EC_DVDBASE + 0x19;
constexpr LONG EC_DVD_CURRENT_HMSF_TIME = EC_DVDBASE + 0x1A;      // DVD_HMSF_TIMECODE, DVD_TIMECODE_FLAGS
constexpr LONG EC_DVD_KARAOKE_MODE = EC_DVDBASE + 0x1B;           // played
constexpr LONG EC_SNDDEV_IN_ERROR = 0x200;
constexpr LONG EC_SNDDEV_OUT_ERROR = 0x201;
