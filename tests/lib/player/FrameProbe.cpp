#include "FrameProbe.h"

#include "filters/pages/PropertyFrame.h"

#include <QDialog>

TFrameProbe::TFrameProbe()
{
    SetPropertyFrameHook([this](QDialog &dialog) {
        Titles << dialog.windowTitle();
        return int(QDialog::Rejected);
    });
}

TFrameProbe::~TFrameProbe()
{
    SetPropertyFrameHook(nullptr);
}
