// The three small dialogs of the mask's row and series commands: how many rows to insert and
// where, the direction and increment of a series, and the row step with one increment per
// column of an interleaved series (in a one-row grid of its own).
#pragma once

#include "frontend/LVGridWnd.h"
#include "frontend/pagerules/GridNavigation.h"
#include "platform/qt/Dialog.h"

#include <cstdint>
#include <vector>

namespace ruv {

class CZetMaskAddrowDlg : public qt::Dialog {
public:
    explicit CZetMaskAddrowDlg(QWidget* parent = nullptr);
    int32_t count = 1;
    int32_t startRow = 1; // 1-based
    int32_t rowCount = 0;
    int32_t maxRows = 0; // 0: no limit

protected:
    void OnInitDialog() override { UpdateData(false); }
    void DoDataExchange(qt::DataExchange& exchange) override;
    void OnOK() override;
};

class CMaskInputSerieDlg : public qt::Dialog {
public:
    explicit CMaskInputSerieDlg(QWidget* parent = nullptr);
    int32_t direction = 0; // 0 rows, 1 columns
    double increment = 1.0;
    int32_t multiRow = 0;
    int32_t multiColumn = 0;

protected:
    void OnInitDialog() override;
    void DoDataExchange(qt::DataExchange& exchange) override;
};

class CMaskInputSerieIntercalataDlg : public qt::Dialog, public pagerules::GridOwner {
public:
    CMaskInputSerieIntercalataDlg(QWidget* parent, pagerules::GridOwner& mask);
    // The grid goes first: it asks this dialog until it is gone.
    ~CMaskInputSerieIntercalataDlg() override;
    int32_t rowStep = 1;
    int32_t maxStep = 1;
    int32_t firstColumn = 0;
    int32_t lastColumn = 0;
    std::vector<double> increments;

    int32_t OnGridRequest(int32_t code, pagerules::GridRequestRecord& record) override;
    CLVGridWnd* grid() const { return grid_; }

protected:
    void OnInitDialog() override;
    void DoDataExchange(qt::DataExchange& exchange) override;
    void OnOK() override;
    void OnTimer(int id) override;

private:
    pagerules::GridOwner& mask_;
    CLVGridWnd* grid_ = nullptr;
    int32_t titleHeight_ = 0;
};

// Ids of the dialogs' controls.
namespace serieCtl {
constexpr int Count = 1013;
constexpr int StartRow = 1014;
constexpr int Rows = 1564;
constexpr int Columns = 1565;
constexpr int Increment = 1566;
constexpr int RowStep = 1017;
constexpr int RowStepLabel = 1018;
constexpr int Grid = 102;
} // namespace serieCtl

} // namespace ruv
