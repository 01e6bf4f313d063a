#include "FrameProbe.h"

#include "dshow/PropertyPages.h"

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
