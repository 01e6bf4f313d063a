// The key echo form: every key-down appends the character whose code is the key's
// virtual-key code to the memo that fills the form.
#pragma once

#include "vcl/Form.h"
#include "vcl/Memo.h"

class TForm1 : public vcl::TForm {
public:
    explicit TForm1(vcl::TComponent *AOwner);

    vcl::TMemo *Memo1 = nullptr;

    void FormKeyDown(vcl::TObject *Sender, std::uint16_t &Key, vcl::TShiftState Shift);
};

extern TForm1 *Form1;
