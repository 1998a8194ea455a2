#include "treedemo/SampleMap.h"

#include "Brennic/core/CAttachments.h"
#include "Brennic/core/CTask.h"
#include "Brennic/core/CTaskList.h"
#include "Brennic/core/CTaskNote.h"
#include "Brennic/core/CTaskTree.h"
#include "platform/com/ComBstr.h"

#include <string>

using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace
{

CTask* Add(CTaskTree* tree, CTask* parent, const char16_t* name, LONG priority = 0, LONG percent = -1)
{
    CComPtr<ITask> task;
    tree->SilentAddTaskWithID(parent ? parent->InternalGetID() : 0, -1, -1, CComBSTR(name), &task);
    auto* t = static_cast<CTask*>(static_cast<ITask*>(task));
    if (priority) t->put_Priority(BNPriority(priority));
    if (percent >= 0) t->put_PercentComplete(percent);
    return t;
}

void Note(CTask* task, const char16_t* text)
{
    task->InternalGetNote()->put_Notes(CComBSTR(text));
}

void Link(CTask* task, const char16_t* url)
{
    task->SetHyperlink(CComBSTR(url), nullptr, nullptr);
}

void Attach(CTask* task)
{
    CComPtr<IAttachment> attachment;
    task->InternalGetAttachments()->Add(&attachment);
}

} // namespace

void BuildSampleMap(CTaskTree* tree)
{
    CTask* launch = Add(tree, nullptr, u"Launch the new web shop", 1, 40);
    Note(launch, u"{\\rtf1 Goals and dates agreed with the board.}");

    CTask* design = Add(tree, launch, u"Design", 2, 75);
    Add(tree, design, u"Wireframes for the product pages", 3, 100);
    CTask* brand = Add(tree, design, u"Colours and type that fit the printed catalogue", 4, 50);
    Link(brand, u"https://example.org/brand");
    Add(tree, design, u"Accessibility review", 5, 0);

    CTask* build = Add(tree, launch, u"Build", 1, 30);
    CTask* cart = Add(tree, build, u"Shopping cart", 2, 60);
    Add(tree, cart, u"Add, remove and change quantities", 0, 100);
    Add(tree, cart,
        u"Keep the cart for a returning customer for thirty days, across devices, without asking "
        u"them to sign in first",
        6, 20);
    CTask* payment = Add(tree, build, u"Payment", 1, 10);
    Note(payment, u"{\\rtf1 Two providers, one fallback.}");
    Attach(payment);
    Add(tree, payment, u"Card payments", 0, 25);
    Add(tree, payment, u"Invoices for business customers", 7, -1);
    CTask* search = Add(tree, build, u"Search", 3, 0);
    Add(tree, search, u"Spelling tolerance");
    Add(tree, search, u"Filters by size and colour");
    search->put_IsExpanded(VARIANT_FALSE);

    CTask* content = Add(tree, launch, u"Content", 4, 55);
    Add(tree, content, u"Product texts", 0, 80);
    CTask* photos = Add(tree, content, u"Photos", 0, 45);
    Attach(photos);
    Link(photos, u"https://example.org/photos");
    CTask* legal = Add(tree, content, u"Terms and privacy notice", 2, 90);
    legal->SetLockInfo(VARIANT_TRUE, VARIANT_FALSE, CComBSTR(u""));

    CTask* marketing = Add(tree, nullptr, u"Marketing", 3, 15);
    Add(tree, marketing, u"Newsletter to existing customers", 5, 0);
    CTask* ads = Add(tree, marketing, u"Search advertising", 6, -1);
    Note(ads, u"{\\rtf1 Budget to be confirmed.}");
    Add(tree, ads, u"Keywords", 0, 35);
    Add(tree, ads, u"Landing pages", 0, 5);
    Add(tree, marketing, u"Opening offer", 8, -1);

    CTask* support = Add(tree, nullptr, u"Customer support", 5, 65);
    Add(tree, support, u"Returns process", 0, 70);
    Add(tree, support, u"Answers to common questions", 9, 95);
    Add(tree, nullptr, u"Review after three months", 0, -1);
}

void BuildLargeMap(CTaskTree* tree, LONG count)
{
    const LONG roots = 30;
    const LONG perRoot = count / roots;
    const LONG children = 9;
    LONG made = 0;
    for (LONG r = 0; r < roots && made < count; ++r) {
        CTask* root = Add(tree, nullptr, (u"Area " + std::u16string(1, u'A' + char16_t(r % 26))).c_str(), 1 + r % 9);
        ++made;
        const LONG below = perRoot - 1;
        for (LONG c = 0; c < children && made < count; ++c) {
            CTask* child = Add(tree, root, u"Work package with a caption of a few words", c % 10, (c * 15) % 101);
            ++made;
            const LONG leaves = below / children - 1;
            for (LONG l = 0; l < leaves && made < count; ++l, ++made)
                Add(tree, child, u"A task", 0, (l * 5) % 105 - 5);
        }
    }
}
