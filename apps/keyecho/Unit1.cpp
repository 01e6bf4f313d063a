#include "Unit1.h"

using namespace vcl;

TForm1 *Form1 = nullptr;

TForm1::TForm1(TComponent *AOwner) : TForm(AOwner)
{
    TLoadingScope loading(this);
    SetName(QStringLiteral("Form1"));
    SetCaption(QStringLiteral("Form1"));
    SetClientWidth(345);
    SetClientHeight(315);
    SetAutoSize(true);
    SetColor(clBtnFace);
    Font()->SetName(QStringLiteral("Tahoma"));
    Font()->SetHeight(-11);
    SetKeyPreview(true);
    OnKeyDown = [this](TObject *Sender, std::uint16_t &Key, TShiftState Shift) { FormKeyDown(Sender, Key, Shift); };

    Memo1 = new TMemo(this);
    Memo1->SetName(QStringLiteral("Memo1"));
    Memo1->SetParent(this);
    Memo1->SetBounds(0, 0, 345, 315);
    Memo1->Lines()->Add(QStringLiteral("Memo1"));
}

void TForm1::FormKeyDown(TObject *, std::uint16_t &Key, TShiftState)
{
    // The key stays as it is, so the memo then handles it as usual.
    Memo1->SetText(Memo1->Text() + QChar(Key));
}
