// The queue of draw requests a surface shape's UI fills for one refresh.
#pragma once

#include <maya/MDrawRequest.h>
#include <maya/MTypes.h>

#include <deque>

/// First in, first out: the host draws the requests in the order they were added.
class OPENMAYA_EXPORT MDrawRequestQueue {
public:
    MDrawRequestQueue();
    MDrawRequestQueue(const MDrawRequestQueue& other);
    ~MDrawRequestQueue();
    MDrawRequestQueue& operator=(const MDrawRequestQueue& other);

    bool isEmpty() const;
    void add(MDrawRequest& request);
    /// Takes the oldest request out; a default request when the queue is empty.
    MDrawRequest remove();

private:
    std::deque<MDrawRequest> m_requests;
};
