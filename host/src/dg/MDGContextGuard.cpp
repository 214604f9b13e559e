// MDGContextGuard: a scoped switch of the current evaluation context.
#include <maya/MDGContextGuard.h>

MDGContextGuard::MDGContextGuard(const MDGContext& context) : m_previous(context.makeCurrent()) { }

MDGContextGuard::~MDGContextGuard()
{
    m_previous.makeCurrent();
}
