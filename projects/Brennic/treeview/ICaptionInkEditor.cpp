#include "Brennic/treeview/ICaptionInkEditor.h"

namespace
{

class NoInkEditors final : public ICaptionInkEditorFactory
{
  public:
    std::unique_ptr<ICaptionInkEditor> CreateCaptionInkEditor(QWidget*) override { return nullptr; }
};

} // namespace

template <> ICaptionInkEditorFactory& ModelHook<ICaptionInkEditorFactory>::Default()
{
    static NoInkEditors factory;
    return factory;
}
