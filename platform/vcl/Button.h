// TButton: a push button over QPushButton. A click (mouse, space or a default/cancel key)
// raises OnClick; a button with a ModalResult also closes its modal form with it.
#pragma once

#include "WinControl.h"

class QPushButton;

namespace vcl {

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrAll = 8;
constexpr TModalResult mrNoToAll = 9;
constexpr TModalResult mrYesToAll = 10;

class TButton : public TWinControl {
public:
    explicit TButton(TComponent *AOwner);

    bool Default() const { return FDefault; }
    void SetDefault(bool value);
    bool Cancel() const { return FCancel; }
    void SetCancel(bool value) { FCancel = value; }
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult value) { FModalResult = value; }
    // Clicks the button as the user would.
    void Click() override;

protected:
    QString GetText() const override;
    void StoreText(const QString &value) override;
    void ColorChanged() override {}
    void KeyDown(std::uint16_t &Key, TShiftState Shift) override;

private:
    QPushButton *Button() const;
    bool FDefault = false;
    bool FCancel = false;
    TModalResult FModalResult = mrNone;
};

} // namespace vcl
