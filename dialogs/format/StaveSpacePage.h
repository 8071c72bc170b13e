#pragma once
// "Space": the additional distance above and below the marked staves, in
// stave line gaps. The first page of the Format stave sheet; -1 stands for
// staves that differ and shows as an empty edit.
#include "dialogs/PropertyPageX.h"
#include "resources/StringIds.h"

#include <initializer_list>

inline constexpr int IDD_PAGE_STAVE_SPACE = 141;

class CDlgPageStaveGeneral : public CPropertyPageX {
public:
    CDlgPageStaveGeneral();

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    int m_nSpaceAbove = 0;  // 0..100; -1 mixed
    int m_nSpaceBelow = 0;
};

class CControlHost;
// The up-down controls of ids given step the number in the edit of id + 100
// (its units and decimals kept).
void ConnectNumberSpins(CControlHost& host, std::initializer_list<int> upDownIds);
