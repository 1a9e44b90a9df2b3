// In-place ascending sort of keyed records (nxSort, nxFastQSort) and the two record types sorted.
#pragma once

#include <cstdint>
#include <utility>

class nxGeomGroup;
class nxScene;
struct nxTri;
struct nxParticle;

// An item number with its key.
struct nxTaggedSortElmt {
  int32_t tag;
  double key;
};

// One element of a scene's depth-sorted array; the sort reads only the key.
struct nxTriSortElmt {
  nxGeomGroup* group;    // null for the scene's own elements
  nxScene* scene;        // the scene that holds the element
  nxTri* tri;            // null for a particle
  nxParticle* particle;  // null for a triangle
  double key;
};

// Made on the stack, used once and dropped; there is deliberately no virtual destructor.
template <typename T>
class nxSort {
 public:
  virtual void Sort(T* a, int n) = 0;
};

// Quicksort that leaves partitions of at most five elements to one final insertion pass. Every
// comparison is strict, so equal keys stop both scans: the sort is not stable. Allocates nothing;
// it recurses only into the left part of each partition.
template <typename T>
class nxFastQSort : public nxSort<T> {
 public:
  void Sort(T* a, int n) override {
    if (n < 2) return;
    QuickSort(a, 0, n - 1);
    InsertionPass(a, n);
  }

 private:
  static void QuickSort(T* a, int l, int r) {
    while (r - l > 4) {
      const int m = (l + r) / 2;
      // Median of three; afterwards key[l] <= key[m] <= key[r], which bounds both scans.
      if (a[l].key > a[m].key) std::swap(a[l], a[m]);
      if (a[l].key > a[r].key) std::swap(a[l], a[r]);
      if (a[m].key > a[r].key) std::swap(a[m], a[r]);
      std::swap(a[m], a[r - 1]);
      const double pivot = a[r - 1].key;
      int i = l, j = r - 1;
      for (;;) {
        while (a[i + 1].key < pivot) ++i;
        do {
          --j;
        } while (a[j].key > pivot);
        if (i + 1 > j) break;
        std::swap(a[i + 1], a[j]);
        ++i;
      }
      std::swap(a[i + 1], a[r - 1]);
      QuickSort(a, l, j);
      l = i + 2;
    }
  }

  static void InsertionPass(T* a, int n) {
    for (int k = 1; k < n; ++k) {
      const T t = a[k];
      int j = k;
      while (j > 0 && a[j - 1].key > t.key) {
        a[j] = a[j - 1];
        --j;
      }
      a[j] = t;
    }
  }
};
