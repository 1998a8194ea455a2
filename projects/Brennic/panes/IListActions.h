// What the picture folder tree tells the lists that show a folder's files.
#pragma once
#include <QString>

class IListActions
{
  public:
    // A file of the folder being read.
    virtual void AddFile(const QString& path) { (void)path; }
    // A folder is about to be read; forget the current contents.
    virtual void Clear() {}

  protected:
    ~IListActions() = default;
};
