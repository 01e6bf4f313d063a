// HRESULT: 32-bit signed result codes, negative for failure, with the numeric values
// Windows uses, so codes read from a log or compared in a test mean what they always did.
#pragma once

#include <cstdint>

using HRESULT = std::int32_t;

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// Spells an unsigned 0x8xxxxxxx literal as the negative HRESULT it stands for.
constexpr HRESULT MakeHResult(std::uint32_t bits) { return static_cast<HRESULT>(bits); }

// General results.
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = MakeHResult(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = MakeHResult(0x80004002);
inline constexpr HRESULT E_POINTER = MakeHResult(0x80004003);
inline constexpr HRESULT E_ABORT = MakeHResult(0x80004004);
inline constexpr HRESULT E_FAIL = MakeHResult(0x80004005);
inline constexpr HRESULT E_UNEXPECTED = MakeHResult(0x8000FFFF);
inline constexpr HRESULT E_ACCESSDENIED = MakeHResult(0x80070005);
inline constexpr HRESULT E_HANDLE = MakeHResult(0x80070006);
inline constexpr HRESULT E_OUTOFMEMORY = MakeHResult(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = MakeHResult(0x80070057);
inline constexpr HRESULT E_PROP_ID_UNSUPPORTED = MakeHResult(0x80070490);
inline constexpr HRESULT E_PROP_SET_UNSUPPORTED = MakeHResult(0x80070492);

// Class creation, apartments and monikers.
inline constexpr HRESULT RPC_E_CHANGED_MODE = MakeHResult(0x80010106);
inline constexpr HRESULT RPC_E_TOO_LATE = MakeHResult(0x80010119);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = MakeHResult(0x80040110);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = MakeHResult(0x80040111);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = MakeHResult(0x80040154);
inline constexpr HRESULT MK_E_UNAVAILABLE = MakeHResult(0x800401E3);
inline constexpr HRESULT MK_E_SYNTAX = MakeHResult(0x800401E4);
inline constexpr HRESULT MK_E_NOOBJECT = MakeHResult(0x800401E5);
inline constexpr HRESULT MK_E_NOSTORAGE = MakeHResult(0x800401ED);
inline constexpr HRESULT CO_E_NOTINITIALIZED = MakeHResult(0x800401F0);
inline constexpr HRESULT CO_E_CLASSSTRING = MakeHResult(0x800401F3);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = MakeHResult(0x80020005);
inline constexpr HRESULT DISP_E_BADVARTYPE = MakeHResult(0x80020008);

// Structured storage.
inline constexpr HRESULT STG_E_INVALIDFUNCTION = MakeHResult(0x80030001);
inline constexpr HRESULT STG_E_FILENOTFOUND = MakeHResult(0x80030002);
inline constexpr HRESULT STG_E_PATHNOTFOUND = MakeHResult(0x80030003);
inline constexpr HRESULT STG_E_ACCESSDENIED = MakeHResult(0x80030005);
inline constexpr HRESULT STG_E_INVALIDHANDLE = MakeHResult(0x80030006);
inline constexpr HRESULT STG_E_INSUFFICIENTMEMORY = MakeHResult(0x80030008);
inline constexpr HRESULT STG_E_INVALIDPOINTER = MakeHResult(0x80030009);
inline constexpr HRESULT STG_E_WRITEFAULT = MakeHResult(0x8003001D);
inline constexpr HRESULT STG_E_READFAULT = MakeHResult(0x8003001E);
inline constexpr HRESULT STG_E_SHAREVIOLATION = MakeHResult(0x80030020);
inline constexpr HRESULT STG_E_FILEALREADYEXISTS = MakeHResult(0x80030050);
inline constexpr HRESULT STG_E_INVALIDPARAMETER = MakeHResult(0x80030057);
inline constexpr HRESULT STG_E_MEDIUMFULL = MakeHResult(0x80030070);
inline constexpr HRESULT STG_E_INVALIDHEADER = MakeHResult(0x800300FB);
inline constexpr HRESULT STG_E_INVALIDNAME = MakeHResult(0x800300FC);
inline constexpr HRESULT STG_E_UNIMPLEMENTEDFUNCTION = MakeHResult(0x800300FE);
inline constexpr HRESULT STG_E_INVALIDFLAG = MakeHResult(0x800300FF);
inline constexpr HRESULT STG_E_REVERTED = MakeHResult(0x80030102);
inline constexpr HRESULT STG_E_CANTSAVE = MakeHResult(0x80030103);
inline constexpr HRESULT STG_E_OLDFORMAT = MakeHResult(0x80030104);
inline constexpr HRESULT STG_E_NOTFILEBASEDSTORAGE = MakeHResult(0x80030107);

// Filter graphs: pins, media types, allocators, states, files.
inline constexpr HRESULT VFW_E_INVALIDMEDIATYPE = MakeHResult(0x80040200);
inline constexpr HRESULT VFW_E_INVALIDSUBTYPE = MakeHResult(0x80040201);
inline constexpr HRESULT VFW_E_NEED_OWNER = MakeHResult(0x80040202);
inline constexpr HRESULT VFW_E_ENUM_OUT_OF_SYNC = MakeHResult(0x80040203);
inline constexpr HRESULT VFW_E_ALREADY_CONNECTED = MakeHResult(0x80040204);
inline constexpr HRESULT VFW_E_FILTER_ACTIVE = MakeHResult(0x80040205);
inline constexpr HRESULT VFW_E_NO_TYPES = MakeHResult(0x80040206);
inline constexpr HRESULT VFW_E_NO_ACCEPTABLE_TYPES = MakeHResult(0x80040207);
inline constexpr HRESULT VFW_E_INVALID_DIRECTION = MakeHResult(0x80040208);
inline constexpr HRESULT VFW_E_NOT_CONNECTED = MakeHResult(0x80040209);
inline constexpr HRESULT VFW_E_NO_ALLOCATOR = MakeHResult(0x8004020A);
inline constexpr HRESULT VFW_E_RUNTIME_ERROR = MakeHResult(0x8004020B);
inline constexpr HRESULT VFW_E_BUFFER_NOTSET = MakeHResult(0x8004020C);
inline constexpr HRESULT VFW_E_BUFFER_OVERFLOW = MakeHResult(0x8004020D);
inline constexpr HRESULT VFW_E_BADALIGN = MakeHResult(0x8004020E);
inline constexpr HRESULT VFW_E_ALREADY_COMMITTED = MakeHResult(0x8004020F);
inline constexpr HRESULT VFW_E_BUFFERS_OUTSTANDING = MakeHResult(0x80040210);
inline constexpr HRESULT VFW_E_NOT_COMMITTED = MakeHResult(0x80040211);
inline constexpr HRESULT VFW_E_SIZENOTSET = MakeHResult(0x80040212);
inline constexpr HRESULT VFW_E_NO_CLOCK = MakeHResult(0x80040213);
inline constexpr HRESULT VFW_E_NO_SINK = MakeHResult(0x80040214);
inline constexpr HRESULT VFW_E_NO_INTERFACE = MakeHResult(0x80040215);
inline constexpr HRESULT VFW_E_NOT_FOUND = MakeHResult(0x80040216);
inline constexpr HRESULT VFW_E_CANNOT_CONNECT = MakeHResult(0x80040217);
inline constexpr HRESULT VFW_E_CANNOT_RENDER = MakeHResult(0x80040218);
inline constexpr HRESULT VFW_E_CHANGING_FORMAT = MakeHResult(0x80040219);
inline constexpr HRESULT VFW_E_NO_COLOR_KEY_SET = MakeHResult(0x8004021A);
inline constexpr HRESULT VFW_E_NOT_OVERLAY_CONNECTION = MakeHResult(0x8004021B);
inline constexpr HRESULT VFW_E_NOT_SAMPLE_CONNECTION = MakeHResult(0x8004021C);
inline constexpr HRESULT VFW_E_PALETTE_SET = MakeHResult(0x8004021D);
inline constexpr HRESULT VFW_E_COLOR_KEY_SET = MakeHResult(0x8004021E);
inline constexpr HRESULT VFW_E_NO_COLOR_KEY_FOUND = MakeHResult(0x8004021F);
inline constexpr HRESULT VFW_E_NO_PALETTE_AVAILABLE = MakeHResult(0x80040220);
inline constexpr HRESULT VFW_E_NO_DISPLAY_PALETTE = MakeHResult(0x80040221);
inline constexpr HRESULT VFW_E_TOO_MANY_COLORS = MakeHResult(0x80040222);
inline constexpr HRESULT VFW_E_STATE_CHANGED = MakeHResult(0x80040223);
inline constexpr HRESULT VFW_E_NOT_STOPPED = MakeHResult(0x80040224);
inline constexpr HRESULT VFW_E_NOT_PAUSED = MakeHResult(0x80040225);
inline constexpr HRESULT VFW_E_NOT_RUNNING = MakeHResult(0x80040226);
inline constexpr HRESULT VFW_E_WRONG_STATE = MakeHResult(0x80040227);
inline constexpr HRESULT VFW_E_START_TIME_AFTER_END = MakeHResult(0x80040228);
inline constexpr HRESULT VFW_E_INVALID_RECT = MakeHResult(0x80040229);
inline constexpr HRESULT VFW_E_TYPE_NOT_ACCEPTED = MakeHResult(0x8004022A);
inline constexpr HRESULT VFW_E_SAMPLE_REJECTED = MakeHResult(0x8004022B);
inline constexpr HRESULT VFW_E_SAMPLE_REJECTED_EOS = MakeHResult(0x8004022C);
inline constexpr HRESULT VFW_E_DUPLICATE_NAME = MakeHResult(0x8004022D);
inline constexpr HRESULT VFW_S_DUPLICATE_NAME = 0x0004022D;
inline constexpr HRESULT VFW_E_TIMEOUT = MakeHResult(0x8004022E);
inline constexpr HRESULT VFW_E_INVALID_FILE_FORMAT = MakeHResult(0x8004022F);
inline constexpr HRESULT VFW_E_ENUM_OUT_OF_RANGE = MakeHResult(0x80040230);
inline constexpr HRESULT VFW_E_CIRCULAR_GRAPH = MakeHResult(0x80040231);
inline constexpr HRESULT VFW_E_NOT_ALLOWED_TO_SAVE = MakeHResult(0x80040232);
inline constexpr HRESULT VFW_E_TIME_ALREADY_PASSED = MakeHResult(0x80040233);
inline constexpr HRESULT VFW_E_ALREADY_CANCELLED = MakeHResult(0x80040234);
inline constexpr HRESULT VFW_E_CORRUPT_GRAPH_FILE = MakeHResult(0x80040235);
inline constexpr HRESULT VFW_E_ADVISE_ALREADY_SET = MakeHResult(0x80040236);
inline constexpr HRESULT VFW_S_STATE_INTERMEDIATE = 0x00040237;
inline constexpr HRESULT VFW_E_NO_MODEX_AVAILABLE = MakeHResult(0x80040238);
inline constexpr HRESULT VFW_E_NO_ADVISE_SET = MakeHResult(0x80040239);
inline constexpr HRESULT VFW_E_NO_FULLSCREEN = MakeHResult(0x8004023A);
inline constexpr HRESULT VFW_E_IN_FULLSCREEN_MODE = MakeHResult(0x8004023B);
inline constexpr HRESULT VFW_E_UNKNOWN_FILE_TYPE = MakeHResult(0x80040240);
inline constexpr HRESULT VFW_E_CANNOT_LOAD_SOURCE_FILTER = MakeHResult(0x80040241);
inline constexpr HRESULT VFW_S_PARTIAL_RENDER = 0x00040242;
inline constexpr HRESULT VFW_E_FILE_TOO_SHORT = MakeHResult(0x80040243);
inline constexpr HRESULT VFW_E_INVALID_FILE_VERSION = MakeHResult(0x80040244);
inline constexpr HRESULT VFW_S_SOME_DATA_IGNORED = 0x00040245;
inline constexpr HRESULT VFW_S_CONNECTIONS_DEFERRED = 0x00040246;
inline constexpr HRESULT VFW_E_INVALID_CLSID = MakeHResult(0x80040247);
inline constexpr HRESULT VFW_E_INVALID_MEDIA_TYPE = MakeHResult(0x80040248);
inline constexpr HRESULT VFW_E_SAMPLE_TIME_NOT_SET = MakeHResult(0x80040249);
inline constexpr HRESULT VFW_S_RESOURCE_NOT_NEEDED = 0x00040250;
inline constexpr HRESULT VFW_E_MEDIA_TIME_NOT_SET = MakeHResult(0x80040251);
inline constexpr HRESULT VFW_E_NO_TIME_FORMAT_SET = MakeHResult(0x80040252);
inline constexpr HRESULT VFW_E_MONO_AUDIO_HW = MakeHResult(0x80040253);
inline constexpr HRESULT VFW_S_MEDIA_TYPE_IGNORED = 0x00040254;
inline constexpr HRESULT VFW_E_NO_DECOMPRESSOR = MakeHResult(0x80040255);
inline constexpr HRESULT VFW_E_NO_AUDIO_HARDWARE = MakeHResult(0x80040256);
inline constexpr HRESULT VFW_S_VIDEO_NOT_RENDERED = 0x00040257;
inline constexpr HRESULT VFW_S_AUDIO_NOT_RENDERED = 0x00040258;
inline constexpr HRESULT VFW_E_PROCESSOR_NOT_SUITABLE = MakeHResult(0x8004025B);
inline constexpr HRESULT VFW_E_UNSUPPORTED_AUDIO = MakeHResult(0x8004025C);
inline constexpr HRESULT VFW_E_UNSUPPORTED_VIDEO = MakeHResult(0x8004025D);
inline constexpr HRESULT VFW_E_MPEG_NOT_CONSTRAINED = MakeHResult(0x8004025E);
inline constexpr HRESULT VFW_E_NOT_IN_GRAPH = MakeHResult(0x8004025F);
inline constexpr HRESULT VFW_S_ESTIMATED = 0x00040260;
inline constexpr HRESULT VFW_E_NO_TIME_FORMAT = MakeHResult(0x80040261);
inline constexpr HRESULT VFW_E_READ_ONLY = MakeHResult(0x80040262);
inline constexpr HRESULT VFW_E_BUFFER_UNDERFLOW = MakeHResult(0x80040264);
inline constexpr HRESULT VFW_E_UNSUPPORTED_STREAM = MakeHResult(0x80040265);
inline constexpr HRESULT VFW_E_NO_TRANSPORT = MakeHResult(0x80040266);
inline constexpr HRESULT VFW_S_STREAM_OFF = 0x00040267;
inline constexpr HRESULT VFW_S_CANT_CUE = 0x00040268;
inline constexpr HRESULT VFW_E_BAD_VIDEOCD = MakeHResult(0x80040269);
inline constexpr HRESULT VFW_S_NO_STOP_TIME = 0x00040270;
inline constexpr HRESULT VFW_E_OUT_OF_VIDEO_MEMORY = MakeHResult(0x80040271);
inline constexpr HRESULT VFW_E_DVD_OPERATION_INHIBITED = MakeHResult(0x80040276);
inline constexpr HRESULT VFW_E_DVD_INVALIDDOMAIN = MakeHResult(0x80040277);
inline constexpr HRESULT VFW_E_DVD_NO_BUTTON = MakeHResult(0x80040278);
inline constexpr HRESULT VFW_E_DVD_GRAPHNOTREADY = MakeHResult(0x80040279);
inline constexpr HRESULT VFW_E_DVD_RENDERFAIL = MakeHResult(0x8004027A);
inline constexpr HRESULT VFW_E_DVD_DECNOTENOUGH = MakeHResult(0x8004027B);
inline constexpr HRESULT VFW_E_COPYPROT_FAILED = MakeHResult(0x8004027D);
inline constexpr HRESULT VFW_S_NOPREVIEWPIN = 0x0004027E;
inline constexpr HRESULT VFW_E_TIME_EXPIRED = MakeHResult(0x8004027F);
inline constexpr HRESULT VFW_S_DVD_NON_ONE_SEQUENTIAL = 0x00040280;
inline constexpr HRESULT VFW_E_DVD_WRONG_SPEED = MakeHResult(0x80040281);
inline constexpr HRESULT VFW_E_DVD_MENU_DOES_NOT_EXIST = MakeHResult(0x80040282);
inline constexpr HRESULT VFW_E_DVD_CMD_CANCELLED = MakeHResult(0x80040283);
inline constexpr HRESULT VFW_E_DVD_STATE_WRONG_VERSION = MakeHResult(0x80040284);
inline constexpr HRESULT VFW_E_DVD_STATE_CORRUPT = MakeHResult(0x80040285);
inline constexpr HRESULT VFW_E_DVD_STATE_WRONG_DISC = MakeHResult(0x80040286);
inline constexpr HRESULT VFW_E_DVD_INCOMPATIBLE_REGION = MakeHResult(0x80040287);
inline constexpr HRESULT VFW_E_DVD_NO_ATTRIBUTES = MakeHResult(0x80040288);
inline constexpr HRESULT VFW_E_DVD_NO_GOP = MakeHResult(0x80040289);
inline constexpr HRESULT VFW_E_DVD_INVALID_DISC = MakeHResult(0x8004028A);
inline constexpr HRESULT VFW_E_DVD_NO_RESUME_INFORMATION = MakeHResult(0x8004028B);
inline constexpr HRESULT VFW_E_PIN_ALREADY_BLOCKED_ON_THIS_THREAD = MakeHResult(0x8004028C);
inline constexpr HRESULT VFW_E_PIN_ALREADY_BLOCKED = MakeHResult(0x8004028D);
inline constexpr HRESULT VFW_E_VMR_NOT_IN_MIXER_MODE = MakeHResult(0x8004028F);

// Further storage and moniker results.
inline constexpr HRESULT STG_E_DOCFILECORRUPT = MakeHResult(0x80030109);
inline constexpr HRESULT MK_S_MONIKERALREADYREGISTERED = 0x000401E7;
