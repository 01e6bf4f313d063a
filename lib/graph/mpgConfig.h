// Types of the decoder and splitter configuration that other units share.
#pragma once

// Picture type of a frame in a frame index.
enum TFrameType { ftI, ftB, ftP };

// Direction of a frame-index search; the reader tests only the sign.
enum TDirection { drReverse = -1, drForward = 1 };
