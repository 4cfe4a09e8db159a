#include "app/persistence/XmlDocument.h"
struct XmlDocument::Impl {};
XmlDocument::XmlDocument() : m_impl(new Impl) {}
XmlDocument::~XmlDocument() = default;
