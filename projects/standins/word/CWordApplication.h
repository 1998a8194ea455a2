// The word-processor stand-in's application object and its documents. Made visible, it saves
// each document not shown yet in the documents folder, under its window's caption, and opens the
// file with the desktop's application for it.
#pragma once
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "standins/word/WordObjects.h"
#include "typelib/Word.h"

class CWordApplication final : public bn::com::ObjectRoot<CWordApplication>, public bn::com::IDispatchImpl<_Application>
{
    BN_INTERFACE_MAP(CWordApplication, _Application)

  public:
    CWordApplication();

    HRESULT get_Documents(Documents** documents) override;
    HRESULT get_Visible(VARIANT_BOOL* visible) override;
    HRESULT put_Visible(VARIANT_BOOL visible) override;

  private:
    ~CWordApplication() = default;

    std::shared_ptr<bn::standins::word::WordState> m_state;
};

class CWordDocuments final : public bn::com::ObjectRoot<CWordDocuments>, public bn::com::IDispatchImpl<Documents>
{
    BN_INTERFACE_MAP(CWordDocuments, Documents)

  public:
    explicit CWordDocuments(std::shared_ptr<bn::standins::word::WordState> state) : m_state(std::move(state)) {}

    HRESULT get_Count(LONG* count) override;
    HRESULT Add(VARIANT* Template, VARIANT* NewTemplate, _Document** document) override;

  private:
    ~CWordDocuments() = default;

    std::shared_ptr<bn::standins::word::WordState> m_state;
};
