// Answers the property frame instead of a user and notes the titles of the frames opened
// (apart from the player's unit, whose page choice shares a name with the frame's page).
#pragma once

#include <QStringList>

class TFrameProbe {
public:
    TFrameProbe();
    ~TFrameProbe();
    QStringList Titles;
};
